#pragma once
/// The audio module in one include: the mixer and its groups, the world's audio system with its
/// null and real devices, WAV files and the synthesiser the game's sounds are made with. No SDL
/// types appear here.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"
