// The class-wide camera list, draw distances by quality, post-processing switch and the shake.
#include <gtest/gtest.h>

#include <vector>

#include "combat/cameras/CameraData.h"
#include "combat/cameras/CameraManager.h"
#include "combat/cameras/CameraShake.h"
#include "core/progress/GameData.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {
namespace {

class CameraManagerTest : public ::testing::Test {
 protected:
  CameraManagerTest() {
    eng::RegisterRenderTypes(eng::TypeRegistry::Get());
    CameraManager::initialized = false;
    CameraManager::cameraList.clear();
    CameraManager::activeCamera = nullptr;
    GameData::mobile = false;
  }
  ~CameraManagerTest() override { GameData::mobile = false; }

  // A camera object the way the level's camera comes out of its template, listed as the active one.
  eng::GameObject& ListedCamera(const char* name) {
    eng::GameObject& go = engine_.CreateObject(name);
    go.AddComponent<eng::Camera>();
    go.AddComponent<eng::ImageEffect>();
    go.AddComponent<eng::ImageEffect>();
    CameraManager::cameraList.push_back(&go);
    if (!CameraManager::activeCamera.get()) CameraManager::activeCamera = &go;
    return go;
  }

  eng::Engine engine_;
};

TEST_F(CameraManagerTest, InitializeStartsAnEmptyListAndResetDestroysTheCameras) {
  CameraManager::Initialize();
  EXPECT_TRUE(CameraManager::initialized);
  eng::GameObject& first = ListedCamera("Camera0");
  ListedCamera("Camera1");
  CameraManager::Reset();
  EXPECT_TRUE(CameraManager::cameraList.empty());
  EXPECT_EQ(CameraManager::activeCamera.get(), nullptr);  // no stale camera for shake writers to touch
  EXPECT_FALSE(first.alive());

  ListedCamera("Camera0");
  CameraManager::Initialize();  // the next level starts its own list
  EXPECT_TRUE(CameraManager::cameraList.empty());
}

TEST_F(CameraManagerTest, CullingDistancesByQuality) {
  struct Case {
    const char* quality;
    bool mobile;
    std::vector<std::pair<int, float>> expected;  // layers not named are 0
  };
  const std::vector<Case> cases{
      {"Fastest",
       false,
       {{11, 150}, {12, 75}, {13, 100}, {14, 100}, {15, 200}, {16, 150}, {19, 100}, {20, 50}, {22, 200}}},
      {"Simple", false, {{11, 300}, {12, 750}, {13, 10000}, {14, 500}, {15, 700}, {16, 150}, {19, 250}}},
      {"Fantastic", false, {{19, 350}}},
      {"Beautiful", false, {}},
      // Phones take the lightest table whatever the setting says.
      {"Fantastic",
       true,
       {{11, 150}, {12, 75}, {13, 100}, {14, 100}, {15, 200}, {16, 150}, {19, 100}, {20, 50}, {22, 200}}},
  };
  CameraManager::Initialize();
  eng::Camera& camera = *ListedCamera("Camera0").GetComponent<eng::Camera>();
  for (const Case& c : cases) {
    GameData::mobile = c.mobile;
    camera.SetLayerCullDistances(std::vector<float>(32, 1.0f));
    CameraManager::SetCullingDistances(c.quality);
    std::vector<float> expected(32, 0.0f);
    for (auto [layer, distance] : c.expected) expected[layer] = distance;
    EXPECT_EQ(camera.layerCullDistances(), expected) << c.quality << (c.mobile ? " on a phone" : "");
    EXPECT_TRUE(camera.layerCullSpherical());
  }
}

TEST_F(CameraManagerTest, QualitySwitchesDoNothingBeforeInitializeOrWithoutACamera) {
  eng::GameObject& go = ListedCamera("Camera0");
  eng::Camera& camera = *go.GetComponent<eng::Camera>();
  CameraManager::SetCullingDistances("Fastest");
  CameraManager::SetPostProcessingEffects(false);
  EXPECT_EQ(camera.layerCullDistances(), std::vector<float>(32, 0.0f));
  EXPECT_FALSE(camera.layerCullSpherical());
  for (auto* effect : go.GetComponents<eng::ImageEffect>()) EXPECT_TRUE(effect->enabled());

  CameraManager::Initialize();  // initialized, but the list is empty again
  CameraManager::SetCullingDistances(&go, "Fastest");
  EXPECT_FALSE(camera.layerCullSpherical());
}

TEST_F(CameraManagerTest, PostProcessingFollowsTheSwitch) {
  CameraManager::Initialize();
  eng::GameObject& go = ListedCamera("Camera0");
  CameraManager::SetPostProcessingEffects(false);
  for (auto* effect : go.GetComponents<eng::ImageEffect>()) EXPECT_FALSE(effect->enabled());
  CameraManager::SetPostProcessingEffects(&go, true);
  for (auto* effect : go.GetComponents<eng::ImageEffect>()) EXPECT_TRUE(effect->enabled());
}

// Frames of the camera's own time until the shake has faded.
int FramesToFade(CameraData& data) {
  int frames = 0;
  while (data.shakeIntensity > 0 && frames < 100000) {
    CameraShake::Step(data, {0, 0, 1});
    ++frames;
  }
  return frames;
}

TEST_F(CameraManagerTest, AShakeOfTenFadesInThreeQuartersOfASecondOfTheCamerasTime) {
  CameraData data;
  data.shakeIntensity = 10;
  data.deltaTime = 0.01f;
  EXPECT_EQ(CameraShake::Step(data, {0, 0.6f, 0.8f}), eng::Vector3(0, 6, 8));  // this frame: full intensity
  EXPECT_NEAR(data.shakeIntensity, 10 - 0.1333f, 1e-4f);
  data.shakeIntensity = 10;
  EXPECT_NEAR(FramesToFade(data) * data.deltaTime, 0.75f, 0.011f);
  EXPECT_FLOAT_EQ(data.shakeIntensity, 0);  // never below zero
  EXPECT_EQ(CameraShake::Step(data, {1, 0, 0}), eng::Vector3::Zero());

  // In bullet time the scaled frame is a tenth as long, so the shake lasts ten times as many frames.
  data.shakeIntensity = 10;
  data.deltaTime = 0.001f;
  EXPECT_NEAR(FramesToFade(data), 751, 2);
}

TEST_F(CameraManagerTest, ASwitchedOffShakeNeitherMovesNorFades) {
  CameraData data;
  data.shake = false;
  data.shakeIntensity = 5;
  EXPECT_EQ(CameraShake::Step(data), eng::Vector3::Zero());
  EXPECT_FLOAT_EQ(data.shakeIntensity, 5);

  data.shake = true;
  eng::Vector3 angles = CameraShake::Step(data);  // a random direction of the full intensity
  EXPECT_NEAR(angles.Magnitude(), 5, 1e-3f);
}

}  // namespace
}  // namespace tolvar
