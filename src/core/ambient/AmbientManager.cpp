/*
 * Turns a named style of the shared data into values kept by the class and, when a render system
 * is running, into its render settings. SetAmbientStyle reads into locals, then stores, then
 * shows, and DataError comes only from the first step.
 */
#include "core/ambient/AmbientManager.h"

#include "core/data/DataError.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"

namespace tolvar {

void AmbientManager::SetAmbientStyle(std::string_view style) {
  // Everything is read before anything changes, so a broken style leaves the last good one in place.
  Dictionary entry;
  Color32 ambient, fog;
  float fogStart = 0, fogEnd = 0, density = 0;
  try {
    entry = Data::Shared.At("AmbientStyle").d().At(style).d();
    // Passing through Color32 rounds each channel to a whole step: 0.5 * 255 = 127.5 is kept as
    // 128, and the settings receive the rounded colour.
    ambient = Color32::From(GenericFunctionsScript::ColorFromList(entry.At("ALC").l()));
    fog = Color32::From(GenericFunctionsScript::ColorFromList(entry.At("FC").l()));
    fogStart = entry.At("FSD").f();
    fogEnd = entry.At("FED").f();
    density = entry.At("FD").f();
  } catch (const DataError& e) {
    throw DataError("[AmbientManager] Shared \"AmbientStyle\" entry \"" + std::string(style) + "\": " + e.what());
  }

  ambientStyleString_ = std::string(style);
  ambientStyle = std::move(entry);
  ambientColor_ = ambient;
  fogColor_ = fog;
  fogDensity_ = density;

  eng::RenderSystem* render = eng::RenderSystem::Active();
  if (!render) {
    eng::Log::Warning("[AmbientManager] No render system: style \"" + ambientStyleString_ + "\" kept but not shown");
    return;
  }
  eng::RenderSettings& settings = render->settings();
  settings.ambientLight = ambientColor_.ToColor();
  settings.fog = true;
  settings.fogMode = eng::FogMode::Linear;
  settings.fogColor = fogColor_.ToColor();
  settings.fogStartDistance = fogStart;
  settings.fogEndDistance = fogEnd;
  settings.fogDensity = fogDensity_;
  settings.fog = false;
}

// These repeat the initial values in the header, so change both together. The render settings
// themselves are not touched.
void AmbientManager::ResetState() {
  ambientColor_ = {40, 55, 55, 255};
  fogColor_ = {177, 170, 156, 255};
  fogDensity_ = 0.0025f;
  ambientStyleString_.clear();
  ambientStyle = Dictionary{};
}

}  // namespace tolvar
