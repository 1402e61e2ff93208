#include "combat/cameras/CameraScript.h"

#include <string>

#include "core/audio/AudioManager.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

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

}  // namespace

void CameraScript::Initialize(const CameraData& data) {
  cameraObject = gameObject().GetComponent<eng::Camera>();
  cameraData = data;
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

void CameraScript::SetMouseSettings(MouseSettingsType mouseSettingsType) {
  switch (mouseSettingsType) {
    case MouseSettingsType::Tolvar: mouseSettings = LookSettings(follow.mouseSettings); break;
    case MouseSettingsType::Horse: mouseSettings = LookSettings("HorseTolvar"); break;
  }
}

}  // namespace tolvar
