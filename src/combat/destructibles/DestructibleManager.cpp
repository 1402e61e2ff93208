/*
 * Turns scene objects into destructibles by pairing each with a data entry and a component class.
 * AddDestructiblesFromChildren gathers the objects under a parent and passes them one by one to
 * AddDestructible, which picks the entry by name or type, parses it into a DestructibleData, adds
 * the component and hands it the data. Initialize looks up the layers and the debris holder, kept
 * as static state for the level, and Reset puts that state back to its empty values.
 */
#include "combat/destructibles/DestructibleManager.h"

#include <exception>
#include <vector>

#include "combat/destructibles/Destructible.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

namespace {

constexpr const char* kSection = "Destructibles";

// Walks depth first, a parent before its children. A child without a renderer is not listed itself
// but is still searched, so meshes under empty grouping objects are found.
void CollectWithMeshRenderer(const eng::Transform& parent, std::vector<eng::GameObject*>& out) {
  for (eng::Transform* child : parent.children()) {
    if (child->gameObject().GetComponent<eng::MeshRenderer>()) out.push_back(&child->gameObject());
    CollectWithMeshRenderer(*child, out);
  }
}

}  // namespace

void DestructibleManager::Initialize() {
  destructibleLayer = eng::Layers::NameToLayer("Destructibles");
  buildingLayer = eng::Layers::NameToLayer("Buildings");
  debrisLayer = eng::Layers::NameToLayer("Effects");
  destructiblesBroken = 0;
  eng::Engine* engine = eng::Engine::Current();
  // Without a current engine the layers and the count are set but the holder stays as it was.
  if (!engine) return;
  eng::GameObject* holder = engine->Find("Debris");
  debrisHolder_ = holder ? holder : &engine->CreateObject("Debris");
}

int DestructibleManager::AddDestructiblesFromChildren(eng::GameObject* parent, const std::string& type,
                                                      const std::string& excludeWildCard, const std::string& component,
                                                      bool reparent) {
  if (!GameData::createDestructibles || !parent) return 0;
  // The list first: registering moves nothing, but a data error must not leave the walk half done.
  std::vector<eng::GameObject*> objects;
  CollectWithMeshRenderer(parent->transform(), objects);
  int added = 0;
  for (eng::GameObject* object : objects) {
    if (AddDestructible(*object, type, excludeWildCard, component, reparent)) ++added;
  }
  return added;
}

Destructible* DestructibleManager::AddDestructible(eng::GameObject& object, const std::string& type,
                                                   const std::string& excludeWildCard, const std::string& component,
                                                   bool reparent) {
  // Tested here too, because this can be called directly and not just through
  // AddDestructiblesFromChildren.
  if (!GameData::createDestructibles) return nullptr;
  const std::string& name = object.name();
  const std::string base(BaseName(name));
  std::string componentName = component;
  // In a "Building" group, an object without "Building" in its name gets the plain class, whatever
  // component was asked for.
  if (type == "Building" && name.find("Building") == std::string::npos) componentName = "Destructible";

  const Dictionary* kinds = nullptr;
  if (const DicEntry* section = Data::Shared.Find(kSection); section && section->type() == EntryType::DICT) {
    kinds = &section->d();
  }
  // For "Barrel_03" with type "Building": "Barrel" if the section has it, else "Building" if it
  // has that, else "Default".
  std::string key = "Default";
  if (kinds && kinds->Contains(base)) {
    key = base;
  } else if (kinds && type != "Dynamic" && kinds->Contains(type)) {
    key = type;
  }
  // The exclusion bites on "Default" alone: a matching name with its own entry is still
  // registered. An empty pattern is found in every name.
  if (key == "Default" && name.find(excludeWildCard) != std::string::npos) return nullptr;

  DestructibleData data;
  data.type = key;
  try {
    // Thrown inside the try so that a missing section, a missing entry and a parse error share one
    // way out: logged, with no component added yet.
    if (!kinds) throw std::runtime_error("the section is missing");
    const DicEntry* entry = kinds->Find(key);
    if (!entry) throw std::runtime_error("no entry \"" + key + "\"");
    GenericFunctionsScript::ParseDictionaryToClass(entry->d(), data);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("[DestructibleManager] ") + name + ": Shared \"" + kSection + "\" → \"" + key +
                    "\": " + e.what() + "; it stays as it is");
    return nullptr;
  }
  // Both are also fields of the record, so the parse may have written them; the chosen key and the
  // argument must win.
  data.type = key;
  data.reParent = reparent;

  const eng::ClassInfo* info = GenericFunctionsScript::GetType(componentName);
  const eng::ClassInfo* base_ = eng::TypeRegistry::Get().Find<Destructible>();
  // This test is what makes the static_cast below valid: a class not derived from Destructible
  // must not reach it.
  if (!info || !base_ || !info->IsA(*base_)) {
    eng::Log::Warning("[DestructibleManager] " + name + ": no destructible class \"" + componentName +
                      "\"; it becomes a Destructible");
    componentName = "Destructible";
  }
  auto& destructible = static_cast<Destructible&>(object.AddComponent(componentName));
  destructible.Initialize(data);
  return &destructible;
}

// With no "_" find gives npos and substr keeps the whole name. The result points into the
// argument's text, so it must not outlive it.
std::string_view DestructibleManager::BaseName(std::string_view name) { return name.substr(0, name.find('_')); }

void DestructibleManager::Reset() {
  destructibleLayer = buildingLayer = debrisLayer = -1;
  destructiblesBroken = 0;
  debrisHolder_.reset();
}

}  // namespace tolvar
