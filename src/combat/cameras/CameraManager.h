#pragma once
// The level's cameras, held class-wide. Each level starts a fresh list with Initialize; Reset destroys
// the cameras and forgets the active one, so nobody keeps shaking or reading a camera that is gone.
// Per-layer draw distances and post-processing by quality live here too.
#include <string_view>
#include <vector>

#include "combat/cameras/CameraData.h"
#include "combat/cameras/CameraScript.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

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

  // A new empty camera list.
  static void Initialize();
  // Makes a camera from the camera template (the light one on phones) with the "Default" preset; the
  // first one becomes the active camera, later ones start inactive. nullptr when the template is
  // missing (the loader says which).
  static eng::GameObject* AddCamera();
  // The active camera's data record (shake writers raise shakeIntensity here); nullptr without one.
  static CameraData* activeCameraData();
  // Destroys every camera in the list, empties it and clears the active camera.
  static void Reset();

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
};

}  // namespace tolvar
