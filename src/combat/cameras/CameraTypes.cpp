/*
 * Connects the cameras to the engine's type registry and to two callbacks used elsewhere in the
 * game. Each record or component is entered under a text name, with a table that pairs field names
 * with member pointers; presets and look entries are filled through those names, so renaming a
 * string breaks the data that spells it. The callbacks then let other code reach the active camera
 * and start the level's cameras without calling CameraManager themselves. Running the registration
 * makes no camera; that waits for the set-up hook.
 */
#include "combat/cameras/CameraTypes.h"

#include "combat/cameras/CameraData.h"
#include "combat/cameras/CameraManager.h"
#include "combat/cameras/CameraMouseSettings.h"
#include "combat/cameras/CameraScript.h"
#include "combat/cameras/CameraSettings.h"
#include "combat/cameras/CameraUpDownRotation.h"
#include "combat/cameras/SkyboxCameraScript.h"
#include "core/flow/FlowHooks.h"
#include "core/utilities/ObjectExtensions.h"
#include "platform/render/Camera.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterCameraTypes(eng::TypeRegistry& registry) {
  // The registered name is STATES, the alias CameraManager uses, and not the C++ name CameraState.
  registry.RegisterEnum<CameraState>("STATES", {{"None", CameraState::None},
                                                {"Follow", CameraState::Follow},
                                                {"Mimic", CameraState::Mimic},
                                                {"Free", CameraState::Free}});
  registry.RegisterEnum<MouseSettingsType>(
      "MouseSettingsType", {{"Tolvar", MouseSettingsType::Tolvar}, {"Horse", MouseSettingsType::Horse}});

  // CameraScript::LateUpdate rewrites deltaTime, currentframe and myDelta, so a value set on them
  // by name lasts only until then. One set on lastframe still counts once: with lastframe 5 and
  // the clock at 5.2, myDelta becomes 0.2.
  registry.RegisterRecord<CameraData>("CameraData", [](eng::ClassBuilder<CameraData>& b) {
    b.Field("allowInput", &CameraData::allowInput)
        .Field("id", &CameraData::id)
        .Field("state", &CameraData::state)
        .Field("settings", &CameraData::settings)
        .Field("useUnscaledDeltaTime", &CameraData::useUnscaledDeltaTime)
        .Field("deltaTime", &CameraData::deltaTime)
        .Field("lastframe", &CameraData::lastframe)
        .Field("currentframe", &CameraData::currentframe)
        .Field("myDelta", &CameraData::myDelta)
        .Field("shake", &CameraData::shake)
        .Field("shakeIntensity", &CameraData::shakeIntensity);
  });

  using Follow = CameraSettingsFollow;
  // InitializeFollow assigns lookAt, position and the three camera anchors after filling the
  // record, so a preset's values for those five do not last. Its target does, and becomes the
  // Target anchor's parent there.
  registry.RegisterRecord<Follow>("CameraSettingsFollow", [](eng::ClassBuilder<Follow>& b) {
    b.Field("parentToTarget", &Follow::parentToTarget)
        .Field("useTargetUp", &Follow::useTargetUp)
        .Field("previousUp", &Follow::previousUp)
        .Field("targetUpLerp", &Follow::targetUpLerp)
        .Field("targetName", &Follow::targetName)
        .Field("target", &Follow::target)
        .Field("targetOffset", &Follow::targetOffset)
        .Field("lookAt", &Follow::lookAt)
        .Field("lookAtOffset", &Follow::lookAtOffset)
        .Field("position", &Follow::position)
        .Field("positionOffset", &Follow::positionOffset)
        .Field("lerpMultiplier", &Follow::lerpMultiplier)
        .Field("lerp", &Follow::lerp)
        .Field("fov", &Follow::fov)
        .Field("mouseSettings", &Follow::mouseSettings)
        .Field("rayCasting", &Follow::rayCasting)
        .Field("rayCastLayers", &Follow::rayCastLayers)
        .Field("cameraTarget", &Follow::cameraTarget)
        .Field("cameraLookAt", &Follow::cameraLookAt)
        .Field("cameraPosition", &Follow::cameraPosition);
  });
  registry.RegisterRecord<CameraSettingsMimic>("CameraSettingsMimic", [](eng::ClassBuilder<CameraSettingsMimic>&) {});
  registry.RegisterRecord<CameraSettingsFree>("CameraSettingsFree", [](eng::ClassBuilder<CameraSettingsFree>&) {});

  using Mouse = CameraMouseSettings;
  // The limit defaults to 0, 0, so an entry that turns on mouseLookY without naming
  // mouseLookYLimit keeps the pitch clamped at 0.
  registry.RegisterRecord<Mouse>("CameraMouseSettings", [](eng::ClassBuilder<Mouse>& b) {
    b.Field("invertMouse", &Mouse::invertMouse)
        .Field("mouseLookX", &Mouse::mouseLookX)
        .Field("mouseLookY", &Mouse::mouseLookY)
        .Field("mouseLookYLimit", &Mouse::mouseLookYLimit)
        .Field("mouseSensitivity", &Mouse::mouseSensitivity)
        .Field("x", &Mouse::x)
        .Field("y", &Mouse::y);
  });

  // CameraScript names this function as a friend, which is what lets the table point at its
  // private audioObject_.
  registry.RegisterComponent<CameraScript>("CameraScript", [](eng::ClassBuilder<CameraScript>& b) {
    b.Field("cameraObject", &CameraScript::cameraObject).Field("audioObject", &CameraScript::audioObject_);
  });

  // Start looks up both cameras and overwrites what these two fields held before; verticalOffset
  // is left as set.
  registry.RegisterComponent<SkyboxCameraScript>("SkyboxCameraScript", [](eng::ClassBuilder<SkyboxCameraScript>& b) {
    b.Field("verticalOffset", &SkyboxCameraScript::verticalOffset)
        .Field("skyboxCamera", &SkyboxCameraScript::skyboxCamera)
        .Field("parentCamera", &SkyboxCameraScript::parentCamera);
  });
  registry.RegisterComponent<CameraUpDownRotation>("CameraUpDownRotation");

  // Visibility checks look through the active camera.
  ObjectExtensions::activeCamera = []() -> eng::Camera* {
    // The handle is read on each call, so the answer follows a level change and is null once the
    // cameras are reset.
    eng::GameObject* camera = CameraManager::activeCamera.get();
    return camera ? camera->GetComponent<eng::Camera>() : nullptr;
  };

  // The level's set-up makes its camera through this.
  FlowHooks::Get().initializeCameras = [] {
    // The list must be fresh before the camera is added, since the first camera made becomes the
    // active one.
    CameraManager::Initialize();
    CameraManager::AddCamera();
  };
}

}  // namespace tolvar
