#pragma once
/// The virtual-camera module in one include.
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraState.h"
#include "engine/camera/DollyPath.h"
#include "engine/camera/VirtualCamera.h"
