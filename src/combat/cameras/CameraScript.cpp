#include "combat/cameras/CameraScript.h"

#include <algorithm>
#include <string>

#include "combat/cameras/CameraManager.h"
#include "combat/cameras/CameraShake.h"
#include "combat/cameras/SkyboxCameraScript.h"
#include "core/audio/AudioManager.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

// Anchors closer than this are one point: there is no direction between them to cast along.
constexpr float kSamePoint = 1e-4f;

CameraMouseSettings LookSettings(const std::string& entry) {
  CameraMouseSettings settings;
  GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["CameraMouseSettings"].d()[entry].d(), settings);
  return settings;
}

eng::GameObject& Anchor(eng::Engine& engine, const std::string& name) {
  if (eng::GameObject* existing = engine.Find(name)) return *existing;
  return engine.CreateObject(name);
}

void Place(eng::GameObject& anchor, eng::GameObject* parent, eng::Vector3 localPosition) {
  anchor.transform().SetParent(parent ? &parent->transform() : nullptr);
  anchor.transform().SetLocalPositionAndRotation(localPosition, eng::Quaternion::Identity());
}

// Hangs an anchor under a parent (none for a root) at a local position, keeping its local rotation.
void Hang(eng::Transform& anchor, eng::GameObject* parent, eng::Vector3 localPosition) {
  eng::Transform* parentTransform = parent ? &parent->transform() : nullptr;
  if (anchor.parent() != parentTransform) anchor.SetParent(parentTransform, false);
  anchor.SetLocalPosition(localPosition);
}

}  // namespace

void CameraScript::Initialize(const CameraData& data) {
  cameraObject = gameObject().GetComponent<eng::Camera>();
  cameraData = data;
  initialized_ = true;
  InitializeSettings();
  audioObject_ = AudioManager::gameAudioHolder;
}

void CameraScript::InitializeSettings() {
  if (cameraData.state != CameraState::Follow) return;
  follow = CameraSettingsFollow{};
  InitializeFollow(true);
}

void CameraScript::InitializeFollow(bool reParse) {
  if (reParse) {
    GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Cameras"].d()[cameraData.settings].d(), follow);
  }
  const std::string prefix = "Camera" + std::to_string(cameraData.id);
  eng::GameObject& target = Anchor(engine(), prefix + "Target");
  eng::GameObject& lookAt = Anchor(engine(), prefix + "LookAt");
  eng::GameObject& position = Anchor(engine(), prefix + "Position");
  follow.cameraTarget = &target;
  follow.cameraLookAt = &lookAt;
  follow.cameraPosition = &position;

  Place(lookAt, &target, follow.lookAtOffset);
  follow.lookAt = &target;
  Place(position, &target, follow.positionOffset);
  follow.position = &target;
  Place(target, follow.target.get(), follow.targetOffset);

  mouseSettings = LookSettings(follow.mouseSettings);
  mouseSettings.invertMouse = GameData::invertMouse;
  if (eng::Camera* camera = cameraObject.get()) camera->SetFieldOfView(follow.fov);
}

void CameraScript::Reset() {
  if (cameraData.state != CameraState::Follow) return;
  ResetFollow();
  InitializeFollow(false);
}

void CameraScript::ResetFollow() {
  mouseSettings.x = 0;
  mouseSettings.y = 0;
}

void CameraScript::SetMouseSettings(MouseSettingsType mouseSettingsType) {
  switch (mouseSettingsType) {
    case MouseSettingsType::Tolvar: mouseSettings = LookSettings(follow.mouseSettings); break;
    case MouseSettingsType::Horse: mouseSettings = LookSettings("HorseTolvar"); break;
  }
}

void CameraScript::UpdateMouseInput() {
  mouseSettings.x = eng::Input::GetAxis("Mouse X") * mouseSettings.mouseSensitivity.x * GameData::mouseSensitivity;
  const float pitch = eng::Input::GetAxis("Mouse Y") * mouseSettings.mouseSensitivity.y * GameData::mobileSensitivity;
  mouseSettings.y += mouseSettings.invertMouse ? -pitch : pitch;
  mouseSettings.y = std::clamp(mouseSettings.y, mouseSettings.mouseLookYLimit.x,
                               std::max(mouseSettings.mouseLookYLimit.x, mouseSettings.mouseLookYLimit.y));
}

void CameraScript::Start() {
  if (CameraManager::activeCameraScript.get() == this) TakeOverScreen();
}

void CameraScript::LateUpdate() {
  // Until Initialize has given it its data, the component leaves its object where it is.
  if (!initialized_) return;
  const eng::Time& time = engine().time();
  cameraData.deltaTime = cameraData.useUnscaledDeltaTime ? time.unscaledDeltaTime() : time.deltaTime();
  // The engine's unscaled clock: real time in play, and the same from run to run in a headless one.
  cameraData.currentframe = static_cast<float>(time.unscaledTime());
  cameraData.myDelta = cameraData.currentframe - cameraData.lastframe;
  cameraData.lastframe = cameraData.currentframe;
  if (cameraData.state == CameraState::Follow) UpdateFollow();
  MoveListener();
  // The sky's camera may have run before this one in the frame; it takes the new view now.
  if (CameraManager::activeCameraScript.get() == this) {
    for (SkyboxCameraScript* sky : engine().FindObjectsOfType<SkyboxCameraScript>()) {
      if (sky->isActiveAndEnabled()) sky->FollowParent();
    }
  }
}

bool CameraScript::EnsureAnchors() {
  if (follow.cameraTarget && follow.cameraLookAt && follow.cameraPosition) return true;
  InitializeFollow(false);
  if (!(follow.cameraTarget && follow.cameraLookAt && follow.cameraPosition)) return false;
  if (placed_) follow.cameraTarget->transform().SetPositionAndRotation(lastTargetPosition_, lastTargetRotation_);
  return true;
}

void CameraScript::UpdateFollow() {
  mouseSettings.invertMouse = GameData::invertMouse;
  if (!EnsureAnchors()) return;
  // A followed object that is gone leaves the camera where it is until a preset gives it another.
  if (follow.target.assigned() && !follow.target) return;

  if (cameraData.allowInput && (mouseSettings.mouseLookX || mouseSettings.mouseLookY)) UpdateMouseInput();

  eng::Transform& anchor = follow.cameraTarget->transform();
  if (eng::GameObject* target = follow.target.get()) {
    eng::Transform& followed = target->transform();
    if (follow.parentToTarget && !transform().IsChildOf(followed)) {
      if (anchor.parent() != &followed) anchor.SetParent(&followed, false);
      anchor.SetLocalPositionAndRotation(follow.targetOffset, eng::Quaternion::Identity());
    } else {
      if (anchor.parent()) anchor.SetParent(nullptr, true);
      anchor.SetPosition(followed.position() + anchor.right() * follow.targetOffset.x +
                         anchor.up() * follow.targetOffset.y + anchor.forward() * follow.targetOffset.z);
    }
  }

  eng::Transform& lookAt = follow.cameraLookAt->transform();
  eng::Transform& position = follow.cameraPosition->transform();
  Hang(lookAt, follow.lookAt.get(), follow.lookAtOffset);
  Hang(position, follow.position.get(), follow.positionOffset);

  if (mouseSettings.mouseLookX) anchor.Rotate(eng::Vector3::Up(), mouseSettings.x, eng::Space::Self);
  if (mouseSettings.mouseLookY) {
    const eng::Vector3 euler = anchor.localEulerAngles();
    anchor.SetLocalEulerAngles({-mouseSettings.y, euler.y, 0});
  }

  eng::Vector3 desired = position.position();
  eng::Vector3 origin = lookAt.position();

  // The shake turns the whole rig about the Target anchor for this frame only; the anchor itself
  // keeps its rotation, so no tilt is left behind once the shake has faded.
  const eng::Vector3 shake = CameraShake::NextShakeAngles(cameraData);
  if (shake != eng::Vector3::Zero()) {
    const eng::Vector3 pivot = anchor.position();
    const eng::Quaternion turn = anchor.rotation();
    const eng::Quaternion offset = turn * eng::Quaternion::Euler(shake) * eng::Quaternion::Inverse(turn);
    desired = pivot + offset * (desired - pivot);
    origin = pivot + offset * (origin - pivot);
  }

  eng::Camera* camera = cameraObject.get();
  const float len = (desired - origin).Magnitude();
  if (len > kSamePoint && follow.rayCasting) {
    const eng::Vector3 u = (desired - origin) / len;
    follow.ray = eng::Ray(origin, u);
    eng::PhysicsWorld* physics = engine().GetSystem<eng::PhysicsWorld>();
    std::optional<eng::RaycastHit> hit;
    if (physics) hit = physics->Raycast({origin, u, len, static_cast<uint32_t>(follow.rayCastLayers)});
    if (hit) {
      follow.rayCastHit = *hit;
      desired = hit->point - u * kObstacleGap;
      // Back along the ray by as much as the camera was pulled in, so the view keeps its direction.
      origin = origin - u * (len - hit->distance);
      if (camera) camera->SetNearClipPlane(std::min(kObstacleNearClip, hit->distance / len));
    } else if (camera) {
      camera->SetNearClipPlane(kOpenNearClip);
    }
  }
  lookAt.SetPosition(origin);

  if (follow.lerp) {
    const float t = (cameraData.deltaTime + engine().time().smoothDeltaTime() + cameraData.myDelta) * 0.33333f;
    const eng::Vector3 current = transform().position();
    desired = {eng::mathf::Lerp(current.x, desired.x, t * follow.lerpMultiplier.x),
               eng::mathf::Lerp(current.y, desired.y, t * follow.lerpMultiplier.y),
               eng::mathf::Lerp(current.z, desired.z, t * follow.lerpMultiplier.z)};
  }
  if (camera) camera->SetFieldOfView(follow.fov);
  transform().SetPosition(desired);

  eng::Vector3 up = eng::Vector3::Up();
  if (follow.useTargetUp) {
    if (follow.lerp) {
      follow.previousUp = eng::Vector3::Lerp(follow.previousUp, anchor.up(), follow.targetUpLerp);
      up = follow.previousUp;
    } else {
      up = anchor.up();
    }
  }
  // Where the anchors meet there is no direction to look along: the camera keeps the one it has.
  if ((origin - desired).Magnitude() > kSamePoint) transform().LookAt(origin, up);

  placed_ = true;
  lastTargetPosition_ = anchor.position();
  lastTargetRotation_ = anchor.rotation();
}

void CameraScript::MoveListener() {
  if (!audioObject_) audioObject_ = AudioManager::gameAudioHolder;
  eng::GameObject* listener = audioObject_.get();
  if (!listener) return;
  // Turned like the camera as well, so that a sound on the left of the picture is heard on the left.
  listener->transform().SetPositionAndRotation(transform().position(), transform().rotation());
}

void CameraScript::TakeOverScreen() {
  for (eng::Camera* other : engine().FindObjectsOfType<eng::Camera>()) {
    if (&other->gameObject() == &gameObject() || !other->enabled() || other->targetTexture()) continue;
    if (other->GetComponent<CameraScript>() || other->GetComponent<SkyboxCameraScript>()) continue;
    other->SetEnabled(false);
    eng::Log::Info("[CameraScript] '" + other->gameObject().name() + "' no longer draws; the game camera '" +
                   gameObject().name() + "' does.");
  }
}

}  // namespace tolvar
