#pragma once
// The player's preference store as game code reaches it: the one of the engine running now.
#include "platform/base/PreferenceStore.h"

namespace tolvar {

// Throws std::logic_error when no engine is running.
eng::PreferenceStore& GamePreferences();

}  // namespace tolvar
