#include "combat/cameras/CameraManager.h"

#include <array>
#include <string>
#include <utility>

#include "core/loading/Loader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

struct LayerDistances {
  int layer;
  float fastest;
  float simple;
  float fantastic;
};

constexpr std::array<LayerDistances, 9> kCullingTable{{{11, 150, 300, 0},
                                                       {12, 75, 750, 0},
                                                       {13, 100, 10000, 0},
                                                       {14, 100, 500, 0},
                                                       {15, 200, 700, 0},
                                                       {16, 150, 150, 0},
                                                       {19, 100, 250, 350},
                                                       {20, 50, 0, 0},
                                                       {22, 200, 0, 0}}};

}  // namespace

void CameraManager::Initialize() {
  cameraList.clear();
  initialized = true;
}

eng::GameObject* CameraManager::AddCamera() {
  eng::GameObject* camera =
      Loader::LoadTemplate(GameData::mobile ? "Cameras/DefaultCameraLQ" : "Cameras/DefaultCameraHQ");
  if (!camera) return nullptr;
  const int count = static_cast<int>(cameraList.size());
  camera->SetName("Camera" + std::to_string(count));
  if (eng::Camera* view = camera->GetComponent<eng::Camera>()) view->SetFarClipPlane(400);

  CameraData data;
  GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Cameras"].d()["Default"].d(), data);
  data.id = count + 1;
  CameraScript& script = camera->AddComponent<CameraScript>();
  script.Initialize(data);

  if (count == 0) {
    activeCamera = camera;
    activeCameraScript = &script;
  } else {
    camera->SetActive(false);
  }
  cameraList.push_back(camera);
  SetPostProcessingEffects(Data::quality == "Fantastic");
  SetCullingDistances(Data::quality);
  return camera;
}

CameraData* CameraManager::activeCameraData() {
  CameraScript* script = activeCameraScript.get();
  return script ? &script->cameraData : nullptr;
}

void CameraManager::Reset() {
  eng::Engine* engine = eng::Engine::Current();
  for (const eng::Handle<eng::GameObject>& camera : cameraList) {
    if (eng::GameObject* go = camera.get(); go && engine) engine->Destroy(*go);
  }
  cameraList.clear();
  activeCamera = nullptr;
  activeCameraScript = nullptr;
}

bool CameraManager::HasCamera() {
  if (!initialized) return false;
  for (const eng::Handle<eng::GameObject>& camera : cameraList) {
    if (camera.get()) return true;
  }
  return false;
}

std::vector<float> CameraManager::CullingDistances(std::string_view qualitySetting) {
  std::vector<float> distances(32, 0.0f);
  for (const LayerDistances& row : kCullingTable) {
    if (qualitySetting == "Fastest") {
      distances[row.layer] = row.fastest;
    } else if (qualitySetting == "Simple") {
      distances[row.layer] = row.simple;
    } else if (qualitySetting == "Fantastic") {
      distances[row.layer] = row.fantastic;
    }
  }
  return distances;
}

void CameraManager::SetCullingDistances(std::string_view qualitySetting) {
  SetCullingDistances(activeCamera.get(), qualitySetting);
}

void CameraManager::SetCullingDistances(eng::GameObject* cameraObject, std::string_view qualitySetting) {
  if (!HasCamera() || !cameraObject) return;
  eng::Camera* camera = cameraObject->GetComponent<eng::Camera>();
  if (!camera) return;
  // Phones draw less whatever the chosen quality.
  if (GameData::mobile) qualitySetting = "Fastest";
  camera->SetLayerCullSpherical(true);
  camera->SetLayerCullDistances(CullingDistances(qualitySetting));
}

void CameraManager::SetPostProcessingEffects(bool state) { SetPostProcessingEffects(activeCamera.get(), state); }

void CameraManager::SetPostProcessingEffects(eng::GameObject* camera, bool state) {
  if (!HasCamera() || !camera) return;
  for (eng::ImageEffect* effect : camera->GetComponents<eng::ImageEffect>()) effect->SetEnabled(state);
}

}  // namespace tolvar
