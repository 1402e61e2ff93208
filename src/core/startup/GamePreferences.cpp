/*
 * Asks for the current engine on each call, so a reference kept from an earlier engine is not
 * renewed.
 */
#include "core/startup/GamePreferences.h"

#include <stdexcept>

#include "platform/scene/Engine.h"

namespace tolvar {

eng::PreferenceStore& GamePreferences() {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) throw std::logic_error("The player's preferences were asked for while no engine is running");
  return engine->preferences();
}

}  // namespace tolvar
