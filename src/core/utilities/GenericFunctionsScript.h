#pragma once
// Small shared helpers: filling data records from game data by field name, colours and vectors from
// data lists, child look-ups by name, tag and layer, number and time texts, and classes by name.
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/data/DicEntry.h"
#include "platform/base/Math.h"
#include "platform/scene/TypeRegistry.h"

namespace eng {
class Component;
class GameObject;
class Transform;
}  // namespace eng

namespace tolvar {

class GenericFunctionsScript {
 public:
  GenericFunctionsScript() = delete;

  // Fills the fields of a registered record (or component) whose names are keys of the dictionary, in
  // the order of the class's field table, each through the entry's accessor for the field's kind: bool
  // b, string s, int i, float f, list of strings (a new list of every element's s), 3- and 2-vectors
  // (f of the list's elements), enumeration (the member named by s), curve (a list of keys), nested
  // record (a dictionary, or "record.field" keys beside it), list of records (a list of dictionaries)
  // and string dictionary (a dictionary of values). A wrong kind raises the entry's DataError ("Got
  // uninitialized float"); a name that is no member of the enumeration, or a malformed curve, raises a
  // DataError naming the field. Fields without a key, fields of other kinds and keys without a field
  // are left alone.
  static void ParseDictionaryToClass(const Dictionary& dictionary, const eng::ClassInfo& info, void* instance);
  static eng::Component& ParseDictionaryToClass(const Dictionary& dictionary, eng::Component& component);
  template <class T>
  static T& ParseDictionaryToClass(const Dictionary& dictionary, T& record) {
    if constexpr (std::is_base_of_v<eng::Component, T>) {
      ParseDictionaryToClass(dictionary, static_cast<eng::Component&>(record));
    } else {
      const eng::ClassInfo* info = eng::TypeRegistry::Get().Find<T>();
      if (!info) throw std::logic_error(std::string("record class not registered: ") + typeid(T).name());
      ParseDictionaryToClass(dictionary, *info, &record);
    }
    return record;
  }

  // RGBA from 3 or 4 entries: floats 0..1 when element 0 is a FLOAT, otherwise ints 0..255. Alpha is 1
  // with 3 elements.
  static eng::Color ColorFromList(const List& list);
  static eng::Vector3 VectorFromList(const List& list);
  static eng::Vector2 Vector2FromList(const List& list);

  // Children are searched from the last to the first, each child's descendants before the child itself.
  static eng::GameObject* FindChild(eng::GameObject* object, std::string_view name);
  static eng::GameObject* FindChildWithTag(eng::GameObject* object, std::string_view tag);
  // Direct children only, from the last to the first.
  static eng::GameObject* FindChildSimple(eng::GameObject* object, std::string_view name);
  // Climbs while the parent is on layer (at most 15 times) and returns the highest object reached.
  static eng::GameObject* FindTopParentInCurrentLayer(eng::GameObject* object, int layer);
  // The placement of the first collider straight below position (from 0.1 above it, 100 units down,
  // every layer but "IgnoreRays"), or nullptr.
  static eng::Transform* GetParentBelow(eng::Vector3 position);

  // 1234567 with "," gives "1,234,567". A negative number keeps its sign in front of the digits.
  static std::string AddSeparatorInInt(int number, std::string_view separator);
  // Seconds as "m:ss"; 600 seconds and more give "9:59".
  static std::string ConvertTimeToStringMSS(float time);
  static std::string ConvertTimeToStringMSS(double time) { return ConvertTimeToStringMSS(static_cast<float>(time)); }
  // The same for milliseconds.
  static std::string ConvertTimeToStringMSS(int intTime);

  // The registered class of that name (components and records), or nullptr.
  static const eng::ClassInfo* GetType(std::string_view component);
};

}  // namespace tolvar
