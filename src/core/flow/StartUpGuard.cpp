/*
 * Takes an object named "StartUp" as the sign that start-up ran; otherwise the caller's object is
 * switched off before the scene load is requested.
 */
#include "core/flow/StartUpGuard.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

bool EnsureStartUpRan(eng::Component& component, std::string_view tag) {
  eng::Engine& engine = component.engine();
  if (engine.Find("StartUp")) return true;
  eng::Log::Warning("[" + std::string(tag) + "] Switching to StartUp scene!");
  component.gameObject().SetActive(false);
  engine.scenes().LoadScene("StartUp");
  return false;
}

}  // namespace tolvar
