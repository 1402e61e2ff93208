#pragma once
// Per-state settings of a camera. Applying a preset starts a fresh record from these defaults and fills
// it by field name, so nothing of the previous preset carries over.
#include <string>

#include "core/utilities/GameLayers.h"
#include "platform/base/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

// Objects stand for their transforms here (target, lookAt, position): a handle to the object reads as
// none once it is destroyed, which a bare transform pointer would not.
struct CameraSettingsFollow {
  bool parentToTarget = false;                   // make the Target anchor a child of the followed object
  bool useTargetUp = false;                      // take the camera's up direction from the Target anchor
  eng::Vector3 previousUp = eng::Vector3::Up();  // smoothed up direction
  float targetUpLerp = 0.01f;
  std::string targetName = "None";  // object to follow when a preset is applied without a target
  eng::Handle<eng::GameObject> target;
  eng::Vector3 targetOffset = eng::Vector3::Zero();
  eng::Handle<eng::GameObject> lookAt;  // parent of the LookAt anchor (the Target anchor)
  eng::Vector3 lookAtOffset{0, 1, 0};
  eng::Handle<eng::GameObject> position;  // parent of the Position anchor (the Target anchor)
  eng::Vector3 positionOffset{0, 1, 1};
  eng::Vector3 lerpMultiplier{15, 15, 15};  // per-axis speed of position smoothing
  bool lerp = false;
  float fov = 60;                         // vertical, degrees
  std::string mouseSettings = "Default";  // entry in Shared "CameraMouseSettings"
  bool rayCasting = true;                 // keep the camera in front of obstacles
  int rayCastLayers = static_cast<int>(kGroundLayerMask);
  // The last obstacle test; working state that game data never sets, so it has no field-table entry.
  eng::Ray ray;
  eng::RaycastHit rayCastHit;
  eng::Handle<eng::GameObject> cameraTarget;
  eng::Handle<eng::GameObject> cameraLookAt;
  eng::Handle<eng::GameObject> cameraPosition;
};

// The Mimic and Free states have no settings of their own.
struct CameraSettingsMimic {};
struct CameraSettingsFree {};

}  // namespace tolvar
