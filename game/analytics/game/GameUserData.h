#pragma once
/// The game's own user data: no fields, no user properties (stored under "Tummo_UserData").
#include "game/analytics/EmptyUserData.h"

namespace Orvix::Analytics {

class GameUserData : public EmptyUserData {};

} // namespace Orvix::Analytics
