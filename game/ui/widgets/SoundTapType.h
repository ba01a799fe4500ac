#pragma once
/// Which tap sound a button's press makes: going on (into a panel, starting) or going back.
#include <cstdint>

enum class SoundTapType : int32_t { UIForward = 0, UIBack = 1 };
