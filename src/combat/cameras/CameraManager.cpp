/*
 * Creates the cameras, keeps track of the active one and applies named presets from the shared
 * data to them. Initialize comes first, because HasCamera reports false until then and the culling
 * and effect setters do nothing. AddCamera loads a template and makes the first camera the active
 * one. UpdateSettings copies a whole preset into a camera's script, while UpdateSetting and
 * GetSetting reach single fields by name through the type registry. Passing a null camera to the
 * settings and input methods means the active camera.
 */
#include "combat/cameras/CameraManager.h"

#include <array>
#include <string>
#include <utility>

#include "combat/cameras/CameraMouseSettings.h"
#include "combat/cameras/CameraSettings.h"

#include "core/loading/Loader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

// One layer's draw distance at each of the three named qualities.
struct LayerDistances {
  int layer;
  float fastest;
  float simple;
  float fantastic;
};

// The layer number indexes the 32 entries built by CullingDistances, so it must stay within 0 to
// 31.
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

// Forgets the listed cameras without destroying them; Reset is the method that destroys.
void CameraManager::Initialize() {
  cameraList.clear();
  missingTargets_.clear();  // each level says once what its presets miss
  initialized = true;
}

eng::GameObject* CameraManager::AddCamera() {
  eng::GameObject* camera =
      Loader::LoadTemplate(GameData::mobile ? "Cameras/DefaultCameraLQ" : "Cameras/DefaultCameraHQ");
  // The template is checked before anything changes, so a failed load leaves the list and the
  // active camera as they were.
  if (!camera) return nullptr;
  const int count = static_cast<int>(cameraList.size());
  camera->SetName("Camera" + std::to_string(count));
  if (eng::Camera* view = camera->GetComponent<eng::Camera>()) {
    view->SetFarClipPlane(400);
    view->SetAllowMSAA(false);
  }

  CameraData data;
  GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Cameras"].d()["Default"].d(), data);
  // Names count from 0 and ids from 1: the first camera is "Camera0" with id 1.
  data.id = count + 1;
  CameraScript& script = camera->AddComponent<CameraScript>();
  script.Initialize(data);

  // Only the first camera becomes active and gets the main tag; later ones are added switched off.
  if (count == 0) {
    camera->SetTag("MainCamera");
    activeCamera = camera;
    activeCameraScript = &script;
  } else {
    camera->SetActive(false);
  }
  // Must come before the two calls below, because both return early while HasCamera finds nothing
  // in the list.
  cameraList.push_back(camera);
  SetPostProcessingEffects(Data::quality == "Fantastic");
  SetCullingDistances(Data::quality);
  return camera;
}

// Points into the active script, so the result must not be kept beyond the camera's life; null
// when there is no active script.
CameraData* CameraManager::activeCameraData() {
  CameraScript* script = activeCameraScript.get();
  return script ? &script->cameraData : nullptr;
}

void CameraManager::Reset() {
  eng::Engine* engine = eng::Engine::Current();
  for (const eng::Handle<eng::GameObject>& camera : cameraList) {
    // A camera already destroyed elsewhere leaves an empty handle, which is skipped.
    if (eng::GameObject* go = camera.get(); go && engine) engine->Destroy(*go);
  }
  cameraList.clear();
  activeCamera = nullptr;
  activeCameraScript = nullptr;
}

CameraScript* CameraManager::ScriptOf(eng::GameObject* camera) {
  if (!camera) return activeCameraScript.get();
  return camera->GetComponent<CameraScript>();
}

void CameraManager::UpdateSettings(const std::string& setting) { UpdateSettings(nullptr, setting, nullptr); }

void CameraManager::UpdateSettings(const std::string& setting, eng::GameObject* target) {
  UpdateSettings(nullptr, setting, target);
}

// Applies the preset's values first and its target second. A given target wins over the one the
// preset names; without one, the preset's targetName is looked up in the scene. An unknown preset
// only logs a warning and changes nothing.
void CameraManager::UpdateSettings(eng::GameObject* camera, const std::string& setting, eng::GameObject* target) {
  if (!Data::Shared.Contains("Cameras") || !Data::Shared["Cameras"].d().Contains(setting)) {
    eng::Log::Warning("[CameraManager] Set does not exist. Please check SharedData.txt (Cameras: '" + setting + "')");
    return;
  }
  CameraScript* script = ScriptOf(camera);
  if (!script) return;
  // Everything the preset fills is read into copies first, so that an entry with a broken value (or a
  // look preset that is missing) raises its error with the camera still as it was.
  const Dictionary& entry = Data::Shared["Cameras"].d()[setting].d();
  CameraData data = script->cameraData;
  GenericFunctionsScript::ParseDictionaryToClass(entry, data);
  // follow and look are filled only to provoke any parse error and are then dropped; nothing has
  // been written to the script at this point.
  if (data.state == CameraState::Follow) {
    CameraSettingsFollow follow;
    GenericFunctionsScript::ParseDictionaryToClass(entry, follow);
    CameraMouseSettings look;
    GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["CameraMouseSettings"].d()[follow.mouseSettings].d(),
                                                   look);
  }
  data.settings = setting;
  script->cameraData = data;
  script->InitializeSettings();

  eng::GameObject* cameraObject = &script->gameObject();
  // Name and handle are written together so that they agree, and the scene search below is not
  // needed.
  if (target) {
    UpdateSetting("targetName", target->name(), cameraObject);
    UpdateSetting("target", eng::Handle<eng::GameObject>(target), cameraObject);
    return;
  }
  const std::optional<eng::FieldValue> name = GetSetting("targetName", cameraObject);
  const std::string* targetName = name ? std::get_if<std::string>(&*name) : nullptr;
  // "None" is the preset's way of naming no target, so it is not searched for or warned about.
  if (!targetName || *targetName == "None") return;
  eng::GameObject* found = script->engine().Find(*targetName);
  if (!found) {
    // emplace reports true only for a new pair, so applying the same preset again stays quiet
    // until Initialize clears the set.
    if (missingTargets_.emplace(setting, *targetName).second) {
      eng::Log::Warning("[CameraManager] The preset '" + setting + "' follows '" + *targetName +
                        "', but no object of that name is in the scene; the camera follows nothing.");
    }
    return;
  }
  UpdateSetting("target", eng::Handle<eng::GameObject>(found), cameraObject);
}

namespace {

// A number given for a field of the other number kind, as that kind; anything else as it is.
eng::FieldValue AsFieldKind(const eng::FieldInfo& field, const eng::FieldValue& value) {
  if (field.kind == eng::FieldKind::Float) {
    if (const int* i = std::get_if<int>(&value)) return static_cast<float>(*i);
  } else if (field.kind == eng::FieldKind::Int) {
    const float* f = std::get_if<float>(&value);
    // Only whole numbers convert: 2.0 becomes 2, while 2.5 is passed on as a float for Write to
    // judge.
    if (f && *f == static_cast<float>(static_cast<int>(*f))) return static_cast<int>(*f);
  }
  return value;
}

// Accepts a null class, so a type that is not registered reads as having no such field.
const eng::FieldInfo* FieldOf(const eng::ClassInfo* info, std::string_view name) {
  return info ? info->FindField(name) : nullptr;
}

}  // namespace

// Looks for the name in CameraData first and in the follow settings second, so a name present in
// both changes CameraData. Returns false when there is no script, no matching field or the value
// does not fit.
bool CameraManager::UpdateSetting(std::string_view setting, const eng::FieldValue& value, eng::GameObject* camera) {
  CameraScript* script = ScriptOf(camera);
  if (!script) return false;
  const eng::TypeRegistry& registry = eng::TypeRegistry::Get();
  void* holder = &script->cameraData;
  const eng::FieldInfo* field = FieldOf(registry.Find<CameraData>(), setting);
  if (!field) {
    // Which settings a name reaches follows the active camera's state (there is one camera in play).
    const CameraData* active = activeCameraData();
    if (!active || active->state != CameraState::Follow) return false;
    holder = &script->follow;
    field = FieldOf(registry.Find<CameraSettingsFollow>(), setting);
  }
  if (!field) return false;
  try {
    // A value the field rejects becomes a warning and false, so a FieldError does not reach the
    // caller.
    field->Write(holder, AsFieldKind(*field, value));
  } catch (const eng::FieldError& e) {
    eng::Log::Warning(std::string("[CameraManager] UpdateSetting: ") + e.what());
    return false;
  }
  return true;
}

std::optional<eng::FieldValue> CameraManager::GetSetting(std::string_view setting, eng::GameObject* camera) {
  CameraScript* script = ScriptOf(camera);
  if (!script) return std::nullopt;
  const eng::TypeRegistry& registry = eng::TypeRegistry::Get();
  if (const eng::FieldInfo* field = FieldOf(registry.Find<CameraData>(), setting)) {
    return field->Read(&script->cameraData);
  }
  // Here the state of the camera being asked decides whether follow settings can be read, whereas
  // UpdateSetting goes by the active camera's state.
  if (script->cameraData.state != CameraState::Follow) return std::nullopt;
  if (const eng::FieldInfo* field = FieldOf(registry.Find<CameraSettingsFollow>(), setting)) {
    return field->Read(&script->follow);
  }
  return std::nullopt;
}

void CameraManager::AllowInput(bool state) { AllowInput(nullptr, state); }

void CameraManager::AllowInput(eng::GameObject* camera, bool state) {
  CameraScript* script = ScriptOf(camera);
  if (!script) return;
  script->cameraData.allowInput = state;
  // The script is reset on every call, even when the flag already had this value.
  script->Reset();
}

// Looks for a handle that still resolves, since the list can keep entries for cameras that have
// been destroyed.
bool CameraManager::HasCamera() {
  if (!initialized) return false;
  for (const eng::Handle<eng::GameObject>& camera : cameraList) {
    if (camera.get()) return true;
  }
  return false;
}

// Layers without a row stay at 0, and an unrecognised quality leaves all 32 at 0. For "Simple",
// entry 12 becomes 750 and entry 20 stays 0.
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
  // Also covers the overload above, which passes null when there is no active camera.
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
  // Switches every image effect on the camera alike, so effects enabled one by one lose their own
  // setting.
  for (eng::ImageEffect* effect : camera->GetComponents<eng::ImageEffect>()) effect->SetEnabled(state);
}

}  // namespace tolvar
