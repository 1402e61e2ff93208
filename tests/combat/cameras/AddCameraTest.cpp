// Making the level's cameras from the camera templates of a small content folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/cameras/CameraManager.h"
#include "combat/cameras/CameraTypes.h"
#include "core/CoreTestSupport.h"
#include "core/data/TextLoader.h"
#include "core/flow/FlowHooks.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/utilities/ObjectExtensions.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {
namespace {

// Runs each test on a new engine over a temporary assets folder holding two tiny camera templates
// and two "Default" presets. The camera list, the active camera, the presets, the quality and the
// phone flag are all statics that outlive a test, so SetUp puts them in a known state and TearDown
// puts them back. Tests change the flags first and make cameras afterwards.
class AddCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::RegisterRenderTypes(eng::TypeRegistry::Get());
    RegisterCameraTypes(eng::TypeRegistry::Get());
    const auto& root = assets_.path();
    // The two templates differ so that a test can tell which one was used: this one has an
    // ImageEffect and names no depth, the LQ one has depth 7 and no effect.
    const std::string camera = R"({ "objects": [ { "name": "Rig", "components": [ { "type": "Camera" }, )"
                               R"({ "type": "ImageEffect" } ] } ] })";
    testing::WriteFile(root / "Prefabs/Cameras/DefaultCameraHQ.json", camera);
    testing::WriteFile(root / "Prefabs/Cameras/DefaultCameraLQ.json",
                       R"({ "objects": [ { "name": "Rig", "components": [ { "type": "Camera", "depth": 7.0 } ] } ] })");
    eng::Engine::Options options;
    options.assets = root;
    engine_ = std::make_unique<eng::Engine>(options);
    Data::Shared = Dictionary{};
    TextLoader::LoadText(
        "Cameras_Begin\n  Default [#shake: false, #fov: 55.0]\nCameras_End\n"
        "CameraMouseSettings_Begin\n  Default [#mouseLookX: false]\nCameraMouseSettings_End\n",
        Data::Shared);
    Data::quality = "Simple";
    GameData::mobile = false;
    CameraManager::initialized = false;
    CameraManager::cameraList.clear();
    CameraManager::activeCamera = nullptr;
    CameraManager::activeCameraScript = nullptr;
  }
  void TearDown() override {
    // Comes while the engine is still alive, because the fixture's members are destroyed only
    // after TearDown returns.
    CameraManager::Reset();
    Data::Shared = Dictionary{};
    Data::quality = "Simple";
    GameData::mobile = false;
  }

  // Declared before the engine and so destroyed after it: the folder object outlasts the engine
  // whose assets option points there.
  testing::TempFolder assets_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(AddCameraTest, TheFirstCameraIsActiveAndLaterOnesWaitInactive) {
  FlowHooks::Get().initializeCameras();  // as the level's set-up calls it
  ASSERT_EQ(CameraManager::cameraList.size(), 1u);
  eng::GameObject* first = CameraManager::activeCamera.get();
  ASSERT_NE(first, nullptr);
  // Object names count from 0, ids and anchor names from 1: Camera0 has id 1 and the anchor
  // Camera1Target, and the next is Camera1 with id 2 and Camera2Target.
  EXPECT_EQ(first->name(), "Camera0");
  EXPECT_TRUE(first->activeSelf());
  eng::Camera& view = *first->GetComponent<eng::Camera>();
  EXPECT_FLOAT_EQ(view.farClipPlane(), 400);
  EXPECT_FALSE(view.allowMSAA());
  EXPECT_EQ(first->tag(), "MainCamera");
  // From the "Default" preset; the template gives no field of view.
  EXPECT_FLOAT_EQ(view.fieldOfView(), 55);
  EXPECT_EQ(view.layerCullDistances()[13], 10000);  // "Simple"
  // The template does carry the effect, so it is the "Simple" quality that leaves it off.
  EXPECT_FALSE(first->GetComponent<eng::ImageEffect>()->enabled());

  ASSERT_NE(CameraManager::activeCameraData(), nullptr);
  EXPECT_EQ(CameraManager::activeCameraData()->id, 1);
  EXPECT_FALSE(CameraManager::activeCameraData()->shake);  // from the "Default" preset
  EXPECT_EQ(CameraManager::activeCameraData()->settings, "Default");
  EXPECT_NE(engine_->Find("Camera1Target"), nullptr);

  eng::GameObject* second = CameraManager::AddCamera();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name(), "Camera1");
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(second->GetComponent<CameraScript>()->cameraData.id, 2);
  EXPECT_EQ(CameraManager::activeCamera.get(), first);
  EXPECT_NE(engine_->Find("Camera2Target"), nullptr);

  CameraManager::Reset();
  EXPECT_EQ(CameraManager::activeCameraData(), nullptr);
}

// A scene's own placeholder view stops drawing once the game camera runs, so the two do not fight over
// the screen; a camera drawing into a picture of its own keeps drawing.
TEST_F(AddCameraTest, TheGameCameraTakesOverTheScreen) {
  eng::GameObject& placeholder = engine_->CreateObject("Main Camera");
  eng::Camera& old = placeholder.AddComponent<eng::Camera>();
  eng::GameObject& mirror = engine_->CreateObject("Mirror");
  eng::Camera& picture = mirror.AddComponent<eng::Camera>();
  // The target texture is the one difference between the two old cameras, so it alone decides
  // which keeps drawing.
  picture.SetTargetTexture(std::make_shared<eng::RenderTexture>(64, 64));
  FlowHooks::Get().initializeCameras();
  engine_->RunFrame(1.0 / 60);
  EXPECT_FALSE(old.enabled());
  EXPECT_TRUE(picture.enabled());
  EXPECT_TRUE(CameraManager::activeCamera.get()->GetComponent<eng::Camera>()->enabled());
}

TEST_F(AddCameraTest, VisibilityIsJudgedThroughTheActiveCamera) {
  eng::GameObject& thing = engine_->CreateObject("Thing");
  EXPECT_FALSE(ObjectExtensions::IsInView(thing)) << "no camera yet";
  FlowHooks::Get().initializeCameras();
  eng::GameObject* active = CameraManager::activeCamera.get();
  ASSERT_NE(active, nullptr);
  // With the camera at the origin looking along +z, the viewport centre at depth 20 is (0, 0, 20)
  // and at depth -20 it is (0, 0, -20). Both lie on the view axis, so only being in front or
  // behind decides the result.
  active->transform().SetPosition({0, 0, 0});
  active->transform().SetEulerAngles({0, 0, 0});
  thing.transform().SetPosition(active->GetComponent<eng::Camera>()->ViewportToWorldPoint({0.5f, 0.5f, 20}));
  EXPECT_TRUE(ObjectExtensions::IsInView(thing));
  thing.transform().SetPosition(active->GetComponent<eng::Camera>()->ViewportToWorldPoint({0.5f, 0.5f, -20}));
  EXPECT_FALSE(ObjectExtensions::IsInView(thing));
  // Put back in view before the reset, so the false below can only come from the missing camera.
  thing.transform().SetPosition(active->GetComponent<eng::Camera>()->ViewportToWorldPoint({0.5f, 0.5f, 20}));
  CameraManager::Reset();
  EXPECT_FALSE(ObjectExtensions::IsInView(thing)) << "the cameras are gone";
}

TEST_F(AddCameraTest, PhonesTakeTheLightTemplateAndFantasticSwitchesEffectsOn) {
  GameData::mobile = true;
  CameraManager::Initialize();
  eng::GameObject* camera = CameraManager::AddCamera();
  ASSERT_NE(camera, nullptr);
  // Only the LQ template has depth 7, so this proves which one was loaded.
  EXPECT_FLOAT_EQ(camera->GetComponent<eng::Camera>()->depth(), 7);
  // Quality is still "Simple" from SetUp, which gave 10000 for this layer on the desktop; on a
  // phone the distance is 100 regardless.
  EXPECT_EQ(camera->GetComponent<eng::Camera>()->layerCullDistances()[13], 100);  // "Fastest"

  // The phone's camera is dropped before the settings change, and Initialize runs again so that
  // the next camera is made under the new ones.
  CameraManager::Reset();
  GameData::mobile = false;
  Data::quality = "Fantastic";
  CameraManager::Initialize();
  camera = CameraManager::AddCamera();
  ASSERT_NE(camera, nullptr);
  // Also shows that the HQ template is back, since the LQ one has no ImageEffect to find.
  EXPECT_TRUE(camera->GetComponent<eng::ImageEffect>()->enabled());
  EXPECT_EQ(camera->GetComponent<eng::Camera>()->layerCullDistances()[19], 350);
}

}  // namespace
}  // namespace tolvar
