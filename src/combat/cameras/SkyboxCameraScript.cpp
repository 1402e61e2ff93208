/*
 * Gives the sky's camera the active camera's screen rectangle, field of view and rotation but not
 * its position, so the sky turns with the view and stays put as the camera travels.
 */
#include "combat/cameras/SkyboxCameraScript.h"

#include "combat/cameras/CameraManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void SkyboxCameraScript::Start() { FindCameras(); }

bool SkyboxCameraScript::FindCameras() {
  skyboxCamera = gameObject().GetComponent<eng::Camera>();
  eng::GameObject* active = CameraManager::activeCamera.get();
  parentCamera = active ? active->GetComponent<eng::Camera>() : nullptr;
  // This engine draws every camera the same way, so there is no rendering path to copy.
  return skyboxCamera && parentCamera;
}

void SkyboxCameraScript::LateUpdate() { FollowParent(); }

void SkyboxCameraScript::FollowParent() {
  // Looks again while the parent handle is empty, which covers a camera made after Start or
  // replaced since.
  if (!parentCamera && !FindCameras()) return;
  eng::Camera* sky = skyboxCamera.get();
  eng::Camera* parent = parentCamera.get();
  if (!sky || !parent) return;
  sky->SetRect(parent->rect());
  sky->SetFieldOfView(parent->fieldOfView());
  transform().SetPositionAndRotation({0, verticalOffset, 0}, parent->transform().rotation());
}

}  // namespace tolvar
