#include "core/utilities/GenericFunctionsScript.h"

#include <cmath>

#include "core/data/DataError.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"

namespace tolvar {

namespace {

const DicEntry& Element(const List& list, std::size_t index, std::string_view what) {
  if (index >= list.size()) {
    throw DataError(std::string(what) + " needs at least " + std::to_string(index + 1) + " elements, the list has " +
                    std::to_string(list.size()));
  }
  return list[index];
}

template <class Matches>
eng::GameObject* FindDescendant(eng::GameObject* object, const Matches& matches) {
  if (!object) return nullptr;
  const auto& children = object->transform().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    eng::GameObject& child = (*it)->gameObject();
    if (eng::GameObject* deeper = FindDescendant(&child, matches)) return deeper;
    if (matches(child)) return &child;
  }
  return nullptr;
}

}  // namespace

void GenericFunctionsScript::ParseDictionaryToClass(const Dictionary& dictionary, const eng::ClassInfo& info,
                                                    void* instance) {
  for (const eng::FieldInfo& field : info.fields) {
    const DicEntry* entry = dictionary.Find(field.name);
    if (!entry) continue;
    switch (field.kind) {
      case eng::FieldKind::Bool: field.set(instance, entry->b()); break;
      case eng::FieldKind::String: field.set(instance, entry->s()); break;
      case eng::FieldKind::Int: field.set(instance, static_cast<int>(entry->i())); break;
      case eng::FieldKind::Float: field.set(instance, entry->f()); break;
      case eng::FieldKind::StringList: {
        std::vector<std::string> strings;
        for (const DicEntry& element : entry->l()) strings.push_back(element.s());
        field.set(instance, std::move(strings));
        break;
      }
      case eng::FieldKind::Vector3: field.set(instance, VectorFromList(entry->l())); break;
      case eng::FieldKind::Vector2: field.set(instance, Vector2FromList(entry->l())); break;
      case eng::FieldKind::Enum: field.set(instance, entry->s()); break;
      default: break;  // other kinds are not filled from data
    }
  }
}

eng::Component& GenericFunctionsScript::ParseDictionaryToClass(const Dictionary& dictionary,
                                                               eng::Component& component) {
  const eng::ClassInfo& info = component.classInfo();
  ParseDictionaryToClass(dictionary, info, info.fromComponent(&component));
  return component;
}

eng::Color GenericFunctionsScript::ColorFromList(const List& list) {
  if (list.size() != 3 && list.size() != 4) {
    throw DataError("A colour needs 3 or 4 elements, the list has " + std::to_string(list.size()));
  }
  const bool floats = list[0].type() == EntryType::FLOAT;
  auto component = [&](std::size_t index) {
    return floats ? list[index].f() : static_cast<float>(list[index].i()) / 255.0f;
  };
  const float alpha = list.size() == 3 ? 1.0f : component(3);
  return eng::Color(component(0), component(1), component(2), alpha);
}

eng::Vector3 GenericFunctionsScript::VectorFromList(const List& list) {
  return eng::Vector3(Element(list, 0, "A 3-vector").f(), Element(list, 1, "A 3-vector").f(),
                      Element(list, 2, "A 3-vector").f());
}

eng::Vector2 GenericFunctionsScript::Vector2FromList(const List& list) {
  return eng::Vector2(Element(list, 0, "A 2-vector").f(), Element(list, 1, "A 2-vector").f());
}

eng::GameObject* GenericFunctionsScript::FindChild(eng::GameObject* object, std::string_view name) {
  if (name.empty()) return nullptr;
  return FindDescendant(object, [&](const eng::GameObject& o) { return o.name() == name; });
}

eng::GameObject* GenericFunctionsScript::FindChildWithTag(eng::GameObject* object, std::string_view tag) {
  if (tag.empty()) return nullptr;
  return FindDescendant(object, [&](const eng::GameObject& o) { return o.tag() == tag; });
}

eng::GameObject* GenericFunctionsScript::FindChildSimple(eng::GameObject* object, std::string_view name) {
  if (!object) return nullptr;
  const auto& children = object->transform().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if ((*it)->gameObject().name() == name) return &(*it)->gameObject();
  }
  return nullptr;
}

eng::Transform* GenericFunctionsScript::GetParentBelow(eng::Vector3 position) {
  eng::Engine* engine = eng::Engine::Current();
  eng::PhysicsWorld* world = engine ? engine->GetSystem<eng::PhysicsWorld>() : nullptr;
  if (!world) return nullptr;
  uint32_t mask = eng::kAllLayers;
  if (int ignore = eng::Layers::NameToLayer("IgnoreRays"); ignore >= 0) mask &= ~(1u << ignore);
  auto hit = world->Raycast({position + eng::Vector3::Up() * 0.1f, eng::Vector3::Down(), 100.0f, mask});
  return hit ? hit->transform() : nullptr;
}

eng::GameObject* GenericFunctionsScript::FindTopParentInCurrentLayer(eng::GameObject* object, int layer) {
  eng::GameObject* current = object;
  for (int climbs = 0; current && climbs < 15; ++climbs) {
    eng::Transform* parent = current->transform().parent();
    if (!parent || parent->gameObject().layer() != layer) break;
    current = &parent->gameObject();
  }
  return current;
}

std::string GenericFunctionsScript::AddSeparatorInInt(int number, std::string_view separator) {
  const long long value = number;
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string GenericFunctionsScript::ConvertTimeToStringMSS(float time) {
  // Negative times (never passed by the game) read as zero.
  const long long s = time > 0.0f ? static_cast<long long>(std::floor(time)) : 0;
  if (s >= 600) return "9:59";
  const long long seconds = s % 60;
  return std::to_string(s / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

std::string GenericFunctionsScript::ConvertTimeToStringMSS(int intTime) {
  return ConvertTimeToStringMSS(static_cast<double>(intTime) * 0.001);
}

const eng::ClassInfo* GenericFunctionsScript::GetType(std::string_view component) {
  return eng::TypeRegistry::Get().Find(component);
}

}  // namespace tolvar
