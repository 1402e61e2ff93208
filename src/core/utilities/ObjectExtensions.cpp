/*
 * Applies one operation to a scene object and what hangs below it, and tests whether an object is
 * on screen. The particle and audio functions visit what GetComponentsInChildren() returns.
 * UnparentChildren() instead takes its own list through Collect() first and changes the hierarchy
 * afterwards. The one-argument IsInView() asks the activeCamera seam for a camera and hands it to
 * the other overload.
 */
#include "core/utilities/ObjectExtensions.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

namespace {

// Pre-order, taken before anything is detached so that detaching cannot disturb the walk.
void Collect(eng::GameObject& object, std::vector<eng::GameObject*>& out) {
  out.push_back(&object);
  for (eng::Transform* child : object.transform().children()) {
    // An inactive child ends the walk there, so its whole branch is left out.
    if (child->gameObject().activeInHierarchy()) Collect(child->gameObject(), out);
  }
}

bool CarriesMesh(const eng::GameObject& object) {
  // The renderers belong to the drawing side of the engine; they are known here by class name only.
  const eng::ClassInfo* meshRenderer = eng::TypeRegistry::Get().Find("MeshRenderer");
  // While no class of that name is registered, no object counts as carrying a mesh, and onlyMeshes
  // detaches nothing.
  if (!meshRenderer) return false;
  for (const auto& component : object.components()) {
    // IsA() also accepts classes derived from the mesh renderer. Components already marked
    // destroyed can still be in the list and do not count.
    if (!component->destroyed() && component->classInfo().IsA(*meshRenderer)) return true;
  }
  return false;
}

}  // namespace

void ObjectExtensions::SetLayerRecursively(eng::GameObject& object, int theLayer) {
  object.SetLayerRecursively(theLayer);
}

std::vector<eng::GameObject*> ObjectExtensions::UnparentChildren(eng::GameObject& object, bool onlyMeshes) {
  std::vector<eng::GameObject*> walk;
  Collect(object, walk);
  std::vector<eng::GameObject*> detached;
  for (eng::GameObject* descendant : walk) {
    // A skipped object keeps its parent. With A (mesh) over B (no mesh) over C (mesh), the result
    // is A, C, and B stays under A.
    if (onlyMeshes && !CarriesMesh(*descendant)) continue;
    descendant->transform().SetParent(nullptr, true);
    detached.push_back(descendant);
  }
  return detached;
}

void ObjectExtensions::SetEmissionInChildren(eng::GameObject& object, bool state) {
  for (eng::ParticleSystem* p : object.GetComponentsInChildren<eng::ParticleSystem>()) p->SetEmissionEnabled(state);
}

void ObjectExtensions::EmitInChildren(eng::GameObject& obj, int amount) {
  for (eng::ParticleSystem* p : obj.GetComponentsInChildren<eng::ParticleSystem>()) p->Emit(amount);
}

void ObjectExtensions::PlayInChildren(eng::GameObject& obj) {
  for (eng::ParticleSystem* p : obj.GetComponentsInChildren<eng::ParticleSystem>()) p->Play();
}

void ObjectExtensions::StopInChildren(eng::GameObject& obj) {
  for (eng::ParticleSystem* p : obj.GetComponentsInChildren<eng::ParticleSystem>()) p->Stop();
}

void ObjectExtensions::SetAudioSourcesInChildren(eng::GameObject& object, bool state) {
  for (eng::AudioSource* a : object.GetComponentsInChildren<eng::AudioSource>()) a->SetEnabled(state);
}

bool ObjectExtensions::IsInView(const eng::GameObject& object) { return IsInView(object, activeCamera()); }

bool ObjectExtensions::IsInView(const eng::GameObject& object, const eng::Camera* camera) {
  // This also covers the one-argument overload, whose seam returns nullptr while nothing is
  // installed.
  if (!camera) return false;
  const eng::Vector3 screen = camera->WorldToScreenPoint(object.transform().position());
  int width = 0;
  int height = 0;
  camera->TargetSize(width, height);
  // z is the distance in front of the camera: a point behind it would otherwise project, mirrored,
  // onto the screen.
  return screen.z > 0.0f && screen.x >= 0.0f && screen.x <= static_cast<float>(width) && screen.y >= 0.0f &&
         screen.y <= static_cast<float>(height);
}

}  // namespace tolvar
