#pragma once
// The game camera's component. It keeps the camera's data record and, in the Follow state, the follow
// settings of the preset in force and three anchors around the followed object: Target, and its
// children LookAt and Position, named after the camera's id ("Camera1Target").
#include "combat/cameras/CameraData.h"
#include "combat/cameras/CameraMouseSettings.h"
#include "combat/cameras/CameraSettings.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class CameraScript : public eng::Component {
 public:
  eng::Handle<eng::Camera> cameraObject;  // the engine camera of this object
  CameraData cameraData;
  CameraMouseSettings mouseSettings;
  CameraSettingsFollow follow;

  // Takes this object's engine camera and the data, builds the settings of its state and finds the
  // listener's object.
  void Initialize(const CameraData& data);
  // Follow only: fresh follow settings from their defaults, filled from the preset, anchors rebuilt.
  void InitializeSettings();
  void InitializeFollow() { InitializeFollow(true); }
  // Rebuilds the anchors; with reParse the follow settings are first filled from Shared "Cameras" under
  // the preset's name. Missing anchors are created, existing ones (found by name) reused.
  void InitializeFollow(bool reParse);
  // The look settings of the preset (Tolvar) or the riding ones (Horse).
  void SetMouseSettings(MouseSettingsType mouseSettingsType);

 private:
  friend void RegisterCameraTypes(eng::TypeRegistry& registry);

  eng::Handle<eng::GameObject> audioObject_;  // the listener's object; sound is heard from the camera
};

}  // namespace tolvar
