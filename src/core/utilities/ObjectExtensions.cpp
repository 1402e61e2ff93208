#include "core/utilities/ObjectExtensions.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

namespace {

// Pre-order, taken before anything is detached so that detaching cannot disturb the walk.
void Collect(eng::GameObject& object, std::vector<eng::GameObject*>& out) {
  out.push_back(&object);
  for (eng::Transform* child : object.transform().children()) {
    if (child->gameObject().activeInHierarchy()) Collect(child->gameObject(), out);
  }
}

bool CarriesMesh(const eng::GameObject& object) {
  // The renderers belong to the drawing side of the engine; they are known here by class name only.
  const eng::ClassInfo* meshRenderer = eng::TypeRegistry::Get().Find("MeshRenderer");
  if (!meshRenderer) return false;
  for (const auto& component : object.components()) {
    if (!component->destroyed() && component->classInfo().IsA(*meshRenderer)) return true;
  }
  return false;
}

}  // namespace

void ObjectExtensions::SetLayerRecursively(eng::GameObject& aObject, int theLayer) {
  aObject.SetLayerRecursively(theLayer);
}

std::vector<eng::GameObject*> ObjectExtensions::UnparentChildren(eng::GameObject& aObject, bool onlyMeshes) {
  std::vector<eng::GameObject*> walk;
  Collect(aObject, walk);
  std::vector<eng::GameObject*> detached;
  for (eng::GameObject* object : walk) {
    if (onlyMeshes && !CarriesMesh(*object)) continue;
    object->transform().SetParent(nullptr, true);
    detached.push_back(object);
  }
  return detached;
}

void ObjectExtensions::SetEmissionInChildren(eng::GameObject& aObject, bool aState) {
  for (eng::ParticleSystem* p : aObject.GetComponentsInChildren<eng::ParticleSystem>()) p->SetEmissionEnabled(aState);
}

void ObjectExtensions::EmitInChildren(eng::GameObject& obj, int anAmount) {
  for (eng::ParticleSystem* p : obj.GetComponentsInChildren<eng::ParticleSystem>()) p->Emit(anAmount);
}

void ObjectExtensions::PlayInChildren(eng::GameObject& obj) {
  for (eng::ParticleSystem* p : obj.GetComponentsInChildren<eng::ParticleSystem>()) p->Play();
}

void ObjectExtensions::StopInChildren(eng::GameObject& obj) {
  for (eng::ParticleSystem* p : obj.GetComponentsInChildren<eng::ParticleSystem>()) p->Stop();
}

void ObjectExtensions::SetAudioSourcesInChildren(eng::GameObject& aObject, bool aState) {
  for (eng::AudioSource* a : aObject.GetComponentsInChildren<eng::AudioSource>()) a->SetEnabled(aState);
}

}  // namespace tolvar
