#pragma once
// The game camera's component. It keeps the camera's data record and, in the Follow state, the follow
// settings of the preset in force and three anchors around the followed object: Target, and its
// children LookAt and Position, named after the camera's id ("Camera1Target").
//
// In the late phase, after every figure and vehicle has moved, the camera takes its frame times, follows
// (look input turns the Target anchor; the camera goes to the Position anchor, pulled in front of
// obstacles by a ray from the LookAt anchor, smoothed, shaken) and looks at the LookAt anchor. The
// sound listener's object then goes to the camera, so the world is heard from where it is seen.
#include "combat/cameras/CameraData.h"
#include "combat/cameras/CameraMouseSettings.h"
#include "combat/cameras/CameraSettings.h"
#include "platform/base/Math.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class CameraScript : public eng::Component {
 public:
  // Near clip planes: nothing between the camera and what it looks at, and the most an obstacle allows.
  static constexpr float kOpenNearClip = 0.5f;
  static constexpr float kObstacleNearClip = 0.25f;
  // How far in front of an obstacle the camera stops.
  static constexpr float kObstacleGap = 0.25f;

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
  // Follow only: the look state back to rest (no yaw step, no pitch) and the anchors rebuilt.
  void Reset();
  void ResetFollow();
  // The look settings of the preset (Tolvar) or the riding ones (Horse).
  void SetMouseSettings(MouseSettingsType mouseSettingsType);
  // One frame of look input from the virtual axes "Mouse X" (this frame's yaw step) and "Mouse Y"
  // (added to the pitch, kept within the look settings' limits).
  void UpdateMouseInput();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  friend void RegisterCameraTypes(eng::TypeRegistry& registry);

  void UpdateFollow();
  // Makes the anchors again when one was destroyed (with the object they hung on); the Target anchor
  // comes back where it last was. False when the anchors cannot be had.
  bool EnsureAnchors();
  void MoveListener();
  // Other cameras drawing onto the screen (a scene's placeholder view) stop drawing under this one.
  void TakeOverScreen();

  bool initialized_ = false;
  eng::Handle<eng::GameObject> audioObject_;  // the listener's object; sound is heard from the camera
  // Where the Target anchor was after the last follow update, to hold there when its target is gone.
  bool placed_ = false;
  eng::Vector3 lastTargetPosition_;
  eng::Quaternion lastTargetRotation_;
};

}  // namespace tolvar
