#pragma once
/// The render module in one include: meshes, materials, property blocks, global shader values,
/// cameras, mesh/sprite/line/text/shadow renderers, sprite atlases, the window and the render
/// system. No GL or SDL types appear here.
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay.h"
#include "engine/render/Primitives.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
