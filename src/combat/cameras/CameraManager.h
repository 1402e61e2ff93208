#pragma once
// The level's cameras, held class-wide. Each level starts a fresh list with Initialize; Reset destroys
// the cameras and forgets the active one, so nobody keeps shaking or reading a camera that is gone.
// Per-layer draw distances and post-processing by quality live here too.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "combat/cameras/CameraData.h"
#include "combat/cameras/CameraScript.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/TypeRegistry.h"

namespace eng {
class Camera;
}

namespace tolvar {

class CameraManager {
 public:
  CameraManager() = delete;
  using STATES = CameraState;

  inline static bool initialized = false;
  inline static std::vector<eng::Handle<eng::GameObject>> cameraList;  // in creation order
  inline static eng::Handle<eng::GameObject> activeCamera;             // the first one created
  inline static eng::Handle<CameraScript> activeCameraScript;

  // A new empty camera list for a new level.
  static void Initialize();
  // Makes a camera from the camera template (the light one on phones) with the "Default" preset; the
  // first one becomes the active camera, later ones start inactive. nullptr when the template is
  // missing (the loader says which).
  static eng::GameObject* AddCamera();
  // The active camera's data record (shake writers raise shakeIntensity here); nullptr without one.
  static CameraData* activeCameraData();
  // Destroys every camera in the list, empties it and clears the active camera.
  static void Reset();

  // Applies the preset of that name from Shared "Cameras" to the active camera, or to `camera`: the
  // camera's data takes the keys the preset names (the rest keep their values), the follow settings
  // start from their defaults and take the preset's keys, and the anchors are rebuilt. With a target
  // the camera follows it; without one it follows the object the preset's targetName names, if any
  // ("None": nothing). A preset that does not exist is reported and changes nothing; one with a broken
  // value raises its data error before anything changes.
  static void UpdateSettings(const std::string& setting);
  static void UpdateSettings(const std::string& setting, eng::GameObject* target);
  static void UpdateSettings(eng::GameObject* camera, const std::string& setting, eng::GameObject* target);

  // Sets one field by name: on the camera's CameraData when it has that field; else, while the active
  // camera follows, on the camera's follow settings. Numbers pass between whole and decimal fields; a
  // value of another kind is reported and changes nothing. False when nothing was set.
  static bool UpdateSetting(std::string_view setting, const eng::FieldValue& value, eng::GameObject* camera = nullptr);
  // The value of the field of that name on the camera's CameraData, else on its follow settings while
  // it follows; none for a name neither has.
  static std::optional<eng::FieldValue> GetSetting(std::string_view setting, eng::GameObject* camera = nullptr);

  // Switches look input and brings the look state back to rest.
  static void AllowInput(bool state);
  static void AllowInput(eng::GameObject* camera, bool state);

  // Per-layer draw distances for a quality name ("Fastest", "Simple", "Fantastic"); phones take
  // "Fastest" whatever is passed. Only once initialized and with at least one camera.
  static void SetCullingDistances(std::string_view qualitySetting);
  static void SetCullingDistances(eng::GameObject* cameraObject, std::string_view qualitySetting);
  // The 32 distances (0 = the far clip plane) for a quality name; an unknown name gives all 0.
  static std::vector<float> CullingDistances(std::string_view qualitySetting);

  // Switches the image effects on the camera object. Only once initialized and with at least one camera.
  static void SetPostProcessingEffects(bool state);
  static void SetPostProcessingEffects(eng::GameObject* camera, bool state);

 private:
  static bool HasCamera();
  // The camera component of a camera object; the active one for nullptr.
  static CameraScript* ScriptOf(eng::GameObject* camera);
  // (preset, name) pairs whose missing object was reported already in this level.
  inline static std::set<std::pair<std::string, std::string>> missingTargets_;
};

}  // namespace tolvar
