#pragma once
// A headless engine with physics and input, the game's camera templates and a small set of presets,
// stepped one frame at a time: the level's camera as AddCamera makes it, a figure to follow, walls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/cameras/CameraManager.h"
#include "combat/cameras/CameraTypes.h"
#include "core/CoreTestSupport.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar::testing {

// Presets of the camera tests. "Plain" has the default offsets and no smoothing; "Behind" looks from
// 5 units behind the LookAt anchor along -z, so obstacles can be put on the ray.
inline constexpr const char* kCameraPresets =
    "Cameras_Begin\n"
    "  Default [#state: Follow, #shake: true, #useUnscaledDeltaTime: false, #fov: 60.0]\n"
    "  Plain [#lerp: false]\n"
    "  Parented [#parentToTarget: true]\n"
    "  Behind [#lookAtOffset: [0.0, 1.0, 0.0], #positionOffset: [0.0, 1.0, -5.0]]\n"
    "  OnePoint [#lookAtOffset: [0.0, 1.0, 0.0], #positionOffset: [0.0, 1.0, 0.0]]\n"
    "  Look [#mouseSettings: Look, #positionOffset: [0.0, 1.0, -3.0], #rayCasting: false]\n"
    "  Flat [#mouseSettings: Level, #rayCasting: false]\n"
    "  Slow [#useUnscaledDeltaTime: false]\n"
    "  Unscaled [#useUnscaledDeltaTime: true]\n"
    "  Frozen [#state: None]\n"
    "  Thawed [#state: Follow, #positionOffset: [0.0, 2.0, -2.0]]\n"
    "  Hero [#targetName: Hero, #positionOffset: [0.0, 1.5, -3.0], #fov: 70.0]\n"
    "  Lost [#targetName: Nobody]\n"
    "  Broken [#shake: false, #positionOffset: [0.0, 3.0, -3.0], #fov: 45]\n"
    "  Blind [#shake: false, #mouseSettings: Nowhere]\n"
    "Cameras_End\n"
    "CameraMouseSettings_Begin\n"
    "  Default [#mouseLookX: false]\n"
    "  Look [#mouseLookX: true, #mouseLookY: true, #mouseLookYLimit: [-40.0, 60.0], #mouseSensitivity: [2.0, 3.0]]\n"
    "  Level [#mouseLookY: true, #mouseLookYLimit: [0.0, 0.0]]\n"
    "CameraMouseSettings_End\n";

class CameraFixture : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60;
  void Frames(int n, double seconds = kFrame) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(seconds);
  }

 protected:
  CameraFixture() {
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterRenderTypes(registry);
    eng::RegisterPhysicsTypes(registry);
    RegisterCameraTypes(registry);
    Data::Shared = Dictionary{};
    TextLoader::LoadText(kCameraPresets, Data::Shared);
    Data::quality = "Simple";
    GameData::mobile = false;
    GameData::invertMouse = false;
    GameData::mouseSensitivity = 1.0f;
    GameData::mobileSensitivity = 1.0f;
    CameraManager::cameraList.clear();
    CameraManager::activeCamera = nullptr;
    CameraManager::activeCameraScript = nullptr;
    eng::Layers::Load(kAssets / "Settings/Layers.json");
    eng::Engine::Options options;
    options.assets = kAssets;  // the shipped camera templates
    engine_ = std::make_unique<eng::Engine>(options);
    physics_ = &eng::EnablePhysics(*engine_);
    input_ = &engine_->AddSystem<eng::InputSystem>();
    input_->RegisterAxis("Mouse X");
    input_->RegisterAxis("Mouse Y");
  }
  ~CameraFixture() override {
    CameraManager::Reset();
    Data::Shared = Dictionary{};
    GameData::invertMouse = false;
  }

  // The level's camera, made as the level set-up makes it.
  CameraScript& AddCamera() {
    CameraManager::Initialize();
    eng::GameObject* camera = CameraManager::AddCamera();
    if (!camera) throw std::runtime_error("no camera template");
    return *camera->GetComponent<CameraScript>();
  }
  eng::GameObject& Figure(const std::string& name, eng::Vector3 position, float yaw = 0) {
    eng::GameObject& go = engine_->CreateObject(name);
    go.transform().SetPositionAndRotation(position, eng::Quaternion::Euler(0, yaw, 0));
    return go;
  }
  // A static box: centre, size, layer and rotation.
  eng::GameObject& Wall(eng::Vector3 centre, eng::Vector3 size, int layer = 0, eng::Quaternion turn = {}) {
    eng::GameObject& go = engine_->CreateObject("Wall");
    go.SetLayer(layer);
    go.transform().SetPositionAndRotation(centre, turn);
    go.AddComponent<eng::BoxCollider>().SetSize(size);
    return go;
  }
  eng::Engine& engine() { return *engine_; }

  std::unique_ptr<eng::Engine> engine_;
  eng::PhysicsWorld* physics_ = nullptr;
  eng::InputSystem* input_ = nullptr;
};

// Vectors equal within a tolerance, with both printed on failure.
inline ::testing::AssertionResult Near(eng::Vector3 got, eng::Vector3 want, float tolerance = 1e-3f) {
  if ((got - want).Magnitude() <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

}  // namespace tolvar::testing
