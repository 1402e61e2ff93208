/*
 * Runs start-up's own data loading against a folder and turns the first exception into text for
 * the caller.
 */
#include "core/startup/DataCheck.h"

#include "core/CoreTypes.h"
#include "core/startup/DataFileError.h"
#include "core/startup/StartUpCode.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tolvar {

std::optional<std::string> CheckGameData(const std::filesystem::path& assets) {
  try {
    const std::filesystem::path layers = assets / "Settings/Layers.json";
    // Has to come before loading, which looks the layers up by name.
    if (std::filesystem::exists(layers)) eng::Layers::Load(layers);
    ResetCoreState();
    eng::Engine::Options options;
    options.assets = assets;  // no data folder: the player's preferences are not touched
    // Loading reads "SENS" and "AUTO" through the current engine, so one must exist.
    eng::Engine engine(options);
    StartUpCode::LoadGameData(engine.resources(), StartUpCode::kGlobalsText, StartUpCode::kSharedText);
  } catch (const DataFileError& e) {
    return e.Describe();
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace tolvar
