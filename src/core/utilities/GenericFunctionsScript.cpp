/*
 * Turns loosely typed game data into typed fields and offers small look-up and text helpers.
 * Filling is driven by the class's field table: FillFields looks up a key for each field,
 * FillField converts the entry by the field's kind, and the two call each other for nested
 * records, lists and dictionaries. A path such as "items[2].size" grows along the way so that an
 * error can name the exact field. The helpers keep no state between calls.
 */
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

// Checks the index before the list is read, so a short list gives a readable error: index 2 in a
// list of 2 reports that at least 3 elements are needed. The result refers into the list and lasts
// only as long as it does.
const DicEntry& Element(const List& list, std::size_t index, std::string_view what) {
  if (index >= list.size()) {
    throw DataError(std::string(what) + " needs at least " + std::to_string(index + 1) + " elements, the list has " +
                    std::to_string(list.size()));
  }
  return list[index];
}

// Depth-first search that never tests the starting object itself. With children A and B, where B
// holds C, the order is C, B, A, so a deep match under a later child wins over an earlier direct
// child.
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

namespace {

// Declared ahead because FillField calls it for nested records, while its own body calls
// FillField.
void FillFields(const Dictionary& dictionary, const eng::ClassInfo& info, void* instance, const std::string& prefix,
                const std::string& path);

// A curve from data: the flat list of four numbers per key, or a list of keys, each a list [time,
// value] or [time, value, in slope, out slope], or a dictionary with "time", "value", "inTangent" and
// "outTangent" (slopes 0 when left out).
eng::KeyframeCurve CurveFromList(const List& list, const std::string& name) {
  // Lets curve data mix whole numbers and decimals, since an INT entry is converted here instead
  // of being read through f().
  auto number = [](const DicEntry& e) { return e.type() == EntryType::INT ? static_cast<float>(e.i()) : e.f(); };
  std::vector<eng::Keyframe> keys;
  // The first element alone decides between the flat form and the list of keys. An empty list
  // passes both branches and gives a curve without keys.
  if (!list.empty() && !list[0].IsComplexProp()) {
    if (list.size() % 4 != 0) {
      throw DataError(name + ": a curve needs four numbers per key (time, value, in slope, out slope), got " +
                      std::to_string(list.size()));
    }
    // The size check above keeps i + 3 inside the list: 8 numbers give two keys, starting at 0 and
    // 4, while 7 have already been rejected.
    for (std::size_t i = 0; i < list.size(); i += 4) {
      keys.push_back({number(list[i]), number(list[i + 1]), number(list[i + 2]), number(list[i + 3])});
    }
    return eng::KeyframeCurve(std::move(keys));
  }
  for (const DicEntry& k : list) {
    eng::Keyframe key;
    if (k.type() == EntryType::LIST) {
      const List& n = k.l();
      if (n.size() != 2 && n.size() != 4) throw DataError(name + ": a curve key needs 2 or 4 numbers");
      key = {number(n[0]), number(n[1]), n.size() == 4 ? number(n[2]) : 0, n.size() == 4 ? number(n[3]) : 0};
    } else if (k.type() == EntryType::DICT) {
      const Dictionary& d = k.d();
      if (!d.Find("time") || !d.Find("value")) throw DataError(name + ": a curve key needs a time and a value");
      key.time = number(d["time"]);
      key.value = number(d["value"]);
      if (const DicEntry* in = d.Find("inTangent")) key.inTangent = number(*in);
      if (const DicEntry* out = d.Find("outTangent")) key.outTangent = number(*out);
    } else {
      throw DataError(name + ": a curve is a list of numbers or of keys");
    }
    keys.push_back(key);
  }
  return eng::KeyframeCurve(std::move(keys));
}

// Fills one field of `holder` from its entry; `name` is the field's path, for messages.
void FillField(const eng::FieldInfo& field, void* holder, const DicEntry& entry, const std::string& name) {
  // Kinds that yield a single value leave it here for the shared Write below. Records, record
  // lists and dictionaries are filled in place and return from the switch, so they never reach
  // Write.
  eng::FieldValue value;
  switch (field.kind) {
    case eng::FieldKind::Bool: value = entry.b(); break;
    case eng::FieldKind::String: value = entry.s(); break;
    case eng::FieldKind::Int: value = static_cast<int>(entry.i()); break;
    case eng::FieldKind::Float: value = entry.f(); break;
    case eng::FieldKind::StringList: {
      std::vector<std::string> strings;
      for (const DicEntry& element : entry.l()) strings.push_back(element.s());
      value = std::move(strings);
      break;
    }
    case eng::FieldKind::Vector3: value = GenericFunctionsScript::VectorFromList(entry.l()); break;
    case eng::FieldKind::Vector2: value = GenericFunctionsScript::Vector2FromList(entry.l()); break;
    case eng::FieldKind::Enum: {
      int member = 0;
      if (!field.enumInfo->Find(entry.s(), member)) {
        std::string names;
        for (const auto& [n, v] : field.enumInfo->members) names += (names.empty() ? "" : ", ") + n;
        throw DataError(name + ": '" + entry.s() + "' is not one of " + field.enumInfo->typeName + " {" + names + "}");
      }
      value = member;
      break;
    }
    case eng::FieldKind::Curve: value = CurveFromList(entry.l(), name); break;
    // Keys inside the nested dictionary are plain field names, so the key prefix restarts empty
    // while the message path keeps growing.
    case eng::FieldKind::Record: FillFields(entry.d(), *field.record, field.At(holder), "", name + "."); return;
    case eng::FieldKind::RecordList: {
      const List& list = entry.l();
      void* records = field.At(holder);
      // Sized before the loop so that every index has an element to fill; each one goes back
      // through FillField using the element's own field description.
      field.container->resize(records, list.size());
      for (std::size_t i = 0; i < list.size(); ++i) {
        FillField(*field.element, field.container->at(records, i), list[i], name + "[" + std::to_string(i) + "]");
      }
      return;
    }
    case eng::FieldKind::Dictionary: {
      void* map = field.At(holder);
      // Old entries are dropped first, so the data replaces the map instead of merging with it.
      field.container->clear(map);
      for (const auto& [key, element] : entry.d()) {
        FillField(*field.element, field.container->insert(map, key), element, name + "[\"" + key + "\"]");
      }
      return;
    }
    default: return;  // other kinds are not filled from data
  }
  try {
    field.Write(holder, value);
  } catch (const eng::FieldError& e) {
    // Rethrown as DataError with the field's path, so callers handle the same error type as for
    // malformed data.
    throw DataError(name + ": " + e.what());
  }
}

void FillFields(const Dictionary& dictionary, const eng::ClassInfo& info, void* instance, const std::string& prefix,
                const std::string& path) {
  for (const eng::FieldInfo& field : info.fields) {
    const std::string key = prefix + field.name;
    if (const DicEntry* entry = dictionary.Find(key)) FillField(field, instance, *entry, path + field.name);
    // A nested record's fields may also come as "record.field" keys beside it.
    if (field.kind == eng::FieldKind::Record) {
      // Runs after the nested dictionary was applied, so if both "size" and "size.x" are present,
      // the dotted key has the last word. The prefix builds up with depth: field "x" of record
      // "size" is looked up as "size.x".
      FillFields(dictionary, *field.record, field.At(instance), key + ".", path + field.name + ".");
    }
  }
}

}  // namespace

// There is no rollback: when an entry raises an error, the fields filled before it keep their new
// values.
void GenericFunctionsScript::ParseDictionaryToClass(const Dictionary& dictionary, const eng::ClassInfo& info,
                                                    void* instance) {
  FillFields(dictionary, info, instance, "", "");
}

eng::Component& GenericFunctionsScript::ParseDictionaryToClass(const Dictionary& dictionary,
                                                               eng::Component& component) {
  const eng::ClassInfo& info = component.classInfo();
  // The field table works on an untyped instance pointer, so the class converts the component
  // pointer into the one its fields are addressed from.
  ParseDictionaryToClass(dictionary, info, info.fromComponent(&component));
  return component;
}

eng::Color GenericFunctionsScript::ColorFromList(const List& list) {
  if (list.size() != 3 && list.size() != 4) {
    throw DataError("A colour needs 3 or 4 elements, the list has " + std::to_string(list.size()));
  }
  // Element 0 sets the reading for the whole list, alpha included, so the kinds should not be
  // mixed. As ints, [255, 128, 0] becomes about (1, 0.502, 0) with alpha 1.
  const bool floats = list[0].type() == EntryType::FLOAT;
  auto component = [&](std::size_t index) {
    return floats ? list[index].f() : static_cast<float>(list[index].i()) / 255.0f;
  };
  const float alpha = list.size() == 3 ? 1.0f : component(3);
  return eng::Color(component(0), component(1), component(2), alpha);
}

// Elements past the third are ignored; Vector2FromList does the same past the second.
eng::Vector3 GenericFunctionsScript::VectorFromList(const List& list) {
  return eng::Vector3(Element(list, 0, "A 3-vector").f(), Element(list, 1, "A 3-vector").f(),
                      Element(list, 2, "A 3-vector").f());
}

eng::Vector2 GenericFunctionsScript::Vector2FromList(const List& list) {
  return eng::Vector2(Element(list, 0, "A 2-vector").f(), Element(list, 1, "A 2-vector").f());
}

eng::GameObject* GenericFunctionsScript::FindChild(eng::GameObject* object, std::string_view name) {
  // An empty name finds nothing, rather than matching the first object whose name is empty.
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
  // A negative result means the layer has no number; shifting by it would be undefined, so the
  // mask then stays complete. Layer 2 would clear the bit worth 4.
  if (int ignore = eng::Layers::NameToLayer("IgnoreRays"); ignore >= 0) mask &= ~(1u << ignore);
  // Starting slightly higher lets a position lying exactly on a surface still hit it. The length
  // counts from the raised start, so the ray ends 99.9 below the position.
  auto hit = world->Raycast({position + eng::Vector3::Up() * 0.1f, eng::Vector3::Down(), 100.0f, mask});
  return hit ? hit->transform() : nullptr;
}

// Only the parents' layers are compared, not the object's own, so an object whose parent is on
// another layer is returned itself. Null gives null.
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
  // Widened before the sign is removed, because the lowest int has no positive counterpart in int.
  const long long value = number;
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: for 1234567 before the 2
    // and the 5. The test on i keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string GenericFunctionsScript::ConvertTimeToStringMSS(float time) {
  // Negative times (never passed by the game) read as zero.
  const long long s = time > 0.0f ? static_cast<long long>(std::floor(time)) : 0;
  // Fractions are already cut off, so 75.9 shows as "1:15" and 599.9 still counts as 599.
  if (s >= 600) return "9:59";
  const long long seconds = s % 60;
  return std::to_string(s / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

std::string GenericFunctionsScript::ConvertTimeToStringMSS(int intTime) {
  // The product is a double, which selects the double overload; an int argument would call this
  // function again. 61500 becomes 61.5 and then "1:01".
  return ConvertTimeToStringMSS(static_cast<double>(intTime) * 0.001);
}

const eng::ClassInfo* GenericFunctionsScript::GetType(std::string_view component) {
  return eng::TypeRegistry::Get().Find(component);
}

}  // namespace tolvar
