// The class-wide camera list, draw distances by quality, post-processing switch and the shake.
#include <gtest/gtest.h>

#include <limits>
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

TEST_F(CameraManagerTest, BetterQualityNeverDrawsLessAndPhonesDrawTheLeast) {
  CameraManager::Initialize();
  eng::Camera& camera = *ListedCamera("Camera0").GetComponent<eng::Camera>();
  auto distances = [&](const char* quality, bool mobile) {
    GameData::mobile = mobile;
    camera.SetLayerCullDistances(std::vector<float>(32, 1.0f));  // every layer replaced
    CameraManager::SetCullingDistances(quality);
    EXPECT_TRUE(camera.layerCullSpherical()) << quality;
    return camera.layerCullDistances();
  };
  // 0 draws a layer as far as the camera sees.
  auto reach = [](float d) { return d == 0 ? std::numeric_limits<float>::infinity() : d; };

  const char* ladder[] = {"Fastest", "Simple", "Fantastic", "Beautiful"};
  std::vector<std::vector<float>> byQuality;
  for (const char* quality : ladder) byQuality.push_back(distances(quality, false));
  for (std::size_t q = 1; q < byQuality.size(); ++q) {
    EXPECT_NE(byQuality[q], byQuality[q - 1]) << ladder[q] << " is the same as " << ladder[q - 1];
    for (int layer = 0; layer < 32; ++layer) {
      EXPECT_GE(reach(byQuality[q][layer]), reach(byQuality[q - 1][layer])) << ladder[q] << " layer " << layer;
    }
  }
  EXPECT_EQ(byQuality.back(), std::vector<float>(32, 0.0f)) << "the best quality limits nothing";
  EXPECT_EQ(byQuality[0][0], 0.0f) << "the ground and walls are drawn as far as the camera sees";

  for (const char* quality : ladder) EXPECT_EQ(distances(quality, true), byQuality[0]) << quality << " on a phone";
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
  CameraManager::SetPostProcessingEffects(false);
  EXPECT_FALSE(camera.layerCullSpherical());
  for (auto* effect : go.GetComponents<eng::ImageEffect>()) EXPECT_TRUE(effect->enabled());

  // Listed after Initialize, the same calls reach it.
  CameraManager::cameraList.push_back(&go);
  CameraManager::SetCullingDistances(&go, "Fastest");
  CameraManager::SetPostProcessingEffects(false);
  EXPECT_TRUE(camera.layerCullSpherical());
  EXPECT_NE(camera.layerCullDistances(), std::vector<float>(32, 0.0f));
  for (auto* effect : go.GetComponents<eng::ImageEffect>()) EXPECT_FALSE(effect->enabled());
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
    CameraShake::NextShakeAngles(data, {0, 0, 1});
    ++frames;
  }
  return frames;
}

TEST_F(CameraManagerTest, AShakeOfTenFadesInThreeQuartersOfASecondOfTheCamerasTime) {
  CameraData data;
  data.shakeIntensity = 10;
  data.deltaTime = 0.01f;
  EXPECT_EQ(CameraShake::NextShakeAngles(data, {0, 0.6f, 0.8f}), eng::Vector3(0, 6, 8));  // this frame: full intensity
  EXPECT_NEAR(data.shakeIntensity, 10 - 0.1333f, 1e-4f);
  data.shakeIntensity = 10;
  EXPECT_NEAR(FramesToFade(data) * data.deltaTime, 0.75f, 0.011f);
  EXPECT_FLOAT_EQ(data.shakeIntensity, 0);  // never below zero
  EXPECT_EQ(CameraShake::NextShakeAngles(data, {1, 0, 0}), eng::Vector3::Zero());

  // In bullet time the scaled frame is a tenth as long, so the shake lasts ten times as many frames.
  data.shakeIntensity = 10;
  data.deltaTime = 0.001f;
  EXPECT_NEAR(FramesToFade(data), 751, 2);
}

TEST_F(CameraManagerTest, ASwitchedOffShakeNeitherMovesNorFades) {
  CameraData data;
  data.shake = false;
  data.shakeIntensity = 5;
  EXPECT_EQ(CameraShake::NextShakeAngles(data), eng::Vector3::Zero());
  EXPECT_FLOAT_EQ(data.shakeIntensity, 5);

  data.shake = true;
  eng::Vector3 angles = CameraShake::NextShakeAngles(data);  // a random direction of the full intensity
  EXPECT_NEAR(angles.Magnitude(), 5, 1e-3f);
}

}  // namespace
}  // namespace tolvar
