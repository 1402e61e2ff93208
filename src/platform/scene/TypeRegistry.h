#pragma once
// One registry of classes by name. A class registers once with a field table (name, kind, member),
// its message handlers by method name and, for components, a factory. The same table serves creating
// components by name, loading them from scene and template files, get/set by field name, copying
// components when objects are cloned, and filling plain data records by field name.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace eng {

class Component;
class GameObject;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  StringList,
  IntList,
  FloatList,
  Vector2,
  Vector3,
  Vector3List,
  Color,
  Quaternion,
  Enum,
  ObjectRef,
  ObjectRefList,
  ComponentRef,
};
const char* ToString(FieldKind kind);

using FieldValue = std::variant<bool, int, float, std::string, std::vector<std::string>, std::vector<int>,
                                std::vector<float>, Vector2, Vector3, std::vector<Vector3>, Color, Quaternion,
                                Handle<GameObject>, std::vector<Handle<GameObject>>, Handle<Component>>;

// Argument of a message sent by method name (animation events, SendMessage, delayed calls).
using MessageArg = std::variant<std::monostate, bool, int, float, std::string>;

// A field that was asked for by a name the class does not have, or given a value of the wrong kind.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EnumInfo {
  std::string typeName;
  std::vector<std::pair<std::string, int>> members;
  // -1 when the name is not a member.
  bool Find(std::string_view name, int& value) const;
  const std::string* NameOf(int value) const;
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  const EnumInfo* enumInfo = nullptr;  // for Enum
  std::function<FieldValue(const void*)> get;
  std::function<void(void*, const FieldValue&)> set;
  // For ComponentRef: finds the referenced component type on an object (nullptr if none).
  std::function<Component*(GameObject&)> findComponent;
};

using MessageHandler = std::function<void(void*, const MessageArg&)>;

enum Phase : uint32_t {
  kPhaseUpdate = 1u << 0,
  kPhasePhysicsStep = 1u << 1,
  kPhaseLateUpdate = 1u << 2,
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  const ClassInfo* base = nullptr;
  std::vector<FieldInfo> fields;  // base fields first, in declaration order
  std::unordered_map<std::string, MessageHandler> methods;
  std::function<std::unique_ptr<Component>()> createComponent;  // empty for records
  // The instance pointer that field accessors and handlers expect, from a component of this class.
  void* (*fromComponent)(Component*) = nullptr;
  uint32_t phases = 0;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MessageHandler* FindMethod(std::string_view methodName) const;
  bool IsA(const ClassInfo& other) const;

  // Get and set by name on an instance of this class; unknown names and wrong kinds throw FieldError.
  FieldValue Get(const void* instance, std::string_view fieldName) const;
  void Set(void* instance, std::string_view fieldName, const FieldValue& value) const;
  // The same on a component of this class (or a subclass).
  FieldValue Get(Component& component, std::string_view fieldName) const;
  void Set(Component& component, std::string_view fieldName, const FieldValue& value) const;
};

template <class T>
struct FieldTraits;  // maps a C++ member type to a field kind; specialised below

template <class T>
class ClassBuilder;

class TypeRegistry {
 public:
  // The process-wide registry.
  static TypeRegistry& Get();

  template <class T, class Describe>
  ClassInfo& RegisterComponent(std::string name, Describe describe);
  template <class T>
  ClassInfo& RegisterComponent(std::string name) {
    return RegisterComponent<T>(std::move(name), [](ClassBuilder<T>&) {});
  }
  // A plain record (no factory) whose fields can be filled by name.
  template <class T, class Describe>
  ClassInfo& RegisterRecord(std::string name, Describe describe);
  template <class E>
  const EnumInfo& RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> members);

  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(std::type_index type) const;
  template <class T>
  const ClassInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  const EnumInfo* FindEnum(std::type_index type) const;
  // Creates a component by class name; nullptr when the name is unknown or not a component class.
  std::unique_ptr<Component> CreateComponent(std::string_view name) const;
  // Closest registered names to a misspelt one, for error messages.
  std::vector<std::string> Suggest(std::string_view name) const;

 private:
  ClassInfo& Add(std::string name, std::type_index type);
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::string, ClassInfo*> byName_;
  std::unordered_map<std::type_index, ClassInfo*> byType_;
  std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
};

// ---- field kinds of C++ types -------------------------------------------------------------------

#define ENG_FIELD_TRAIT(CppType, Kind)                                    \
  template <>                                                             \
  struct FieldTraits<CppType> {                                           \
    static constexpr FieldKind kind = FieldKind::Kind;                    \
    static FieldValue ToValue(const CppType& v) { return FieldValue{v}; } \
    static bool FromValue(const FieldValue& fv, CppType& out) {           \
      if (auto* p = std::get_if<CppType>(&fv)) {                          \
        out = *p;                                                         \
        return true;                                                      \
      }                                                                   \
      return false;                                                       \
    }                                                                     \
  };
ENG_FIELD_TRAIT(bool, Bool)
ENG_FIELD_TRAIT(int, Int)
ENG_FIELD_TRAIT(float, Float)
ENG_FIELD_TRAIT(std::string, String)
ENG_FIELD_TRAIT(std::vector<std::string>, StringList)
ENG_FIELD_TRAIT(std::vector<int>, IntList)
ENG_FIELD_TRAIT(std::vector<float>, FloatList)
ENG_FIELD_TRAIT(Vector2, Vector2)
ENG_FIELD_TRAIT(Vector3, Vector3)
ENG_FIELD_TRAIT(std::vector<Vector3>, Vector3List)
ENG_FIELD_TRAIT(Color, Color)
ENG_FIELD_TRAIT(Quaternion, Quaternion)
ENG_FIELD_TRAIT(Handle<GameObject>, ObjectRef)
ENG_FIELD_TRAIT(std::vector<Handle<GameObject>>, ObjectRefList)
#undef ENG_FIELD_TRAIT

namespace detail {
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
  using Target = T;
};
[[noreturn]] void ThrowKindMismatch(const std::string& field, FieldKind expected, const FieldValue& got);
[[noreturn]] void ThrowEnumValue(const std::string& field, const EnumInfo* info);
FieldKind KindOf(const FieldValue& v);
}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info, TypeRegistry& registry) : info_(info), registry_(registry) {}

  // Inherits the fields and methods of an already registered base class.
  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    const ClassInfo* base = registry_.template Find<B>();
    if (!base) throw std::logic_error(info_.name + ": base class registered after the class that uses it");
    info_.base = base;
    for (const FieldInfo& f : base->fields) {
      FieldInfo copy = f;
      auto get = f.get;
      auto set = f.set;
      copy.get = [get](const void* p) { return get(static_cast<const B*>(static_cast<const T*>(p))); };
      copy.set = [set](void* p, const FieldValue& v) { set(static_cast<B*>(static_cast<T*>(p)), v); };
      info_.fields.push_back(std::move(copy));
    }
    for (const auto& [name, handler] : base->methods) {
      info_.methods[name] = [handler](void* p, const MessageArg& a) {
        handler(static_cast<B*>(static_cast<T*>(p)), a);
      };
    }
    return *this;
  }

  template <class M, class C>
  ClassBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    if constexpr (std::is_enum_v<M>) {
      const EnumInfo* e = registry_.FindEnum(typeid(M));
      if (!e) throw std::logic_error(info_.name + "." + f.name + ": enumeration not registered");
      f.kind = FieldKind::Enum;
      f.enumInfo = e;
      f.get = [member](const void* p) { return FieldValue{static_cast<int>(static_cast<const T*>(p)->*member)}; };
      std::string fieldName = f.name;
      f.set = [member, fieldName, e](void* p, const FieldValue& v) {
        int value = 0;
        if (auto* i = std::get_if<int>(&v)) {
          value = *i;
          if (!e->NameOf(value)) detail::ThrowEnumValue(fieldName, e);
        } else if (auto* s = std::get_if<std::string>(&v)) {
          if (!e->Find(*s, value)) detail::ThrowEnumValue(fieldName, e);
        } else {
          detail::ThrowKindMismatch(fieldName, FieldKind::Enum, v);
        }
        static_cast<T*>(p)->*member = static_cast<M>(value);
      };
    } else if constexpr (detail::IsHandle<M>::value && !std::is_same_v<M, Handle<GameObject>>) {
      using Target = typename detail::IsHandle<M>::Target;
      static_assert(std::is_base_of_v<Component, Target>, "handle fields hold objects or components");
      f.kind = FieldKind::ComponentRef;
      f.get = [member](const void* p) {
        return FieldValue{Handle<Component>((static_cast<const T*>(p)->*member).get())};
      };
      std::string fieldName = f.name;
      f.set = [member, fieldName](void* p, const FieldValue& v) {
        auto* h = std::get_if<Handle<Component>>(&v);
        if (!h) detail::ThrowKindMismatch(fieldName, FieldKind::ComponentRef, v);
        Component* c = h->get();
        Target* typed = c ? dynamic_cast<Target*>(c) : nullptr;
        if (c && !typed) throw FieldError("Field '" + fieldName + "' was given a component of another class");
        static_cast<T*>(p)->*member = Handle<Target>(typed);
      };
      f.findComponent = [](GameObject& go) -> Component* { return FindComponentOf<Target>(go); };
    } else {
      using Traits = FieldTraits<M>;
      f.kind = Traits::kind;
      f.get = [member](const void* p) { return Traits::ToValue(static_cast<const T*>(p)->*member); };
      std::string fieldName = f.name;
      f.set = [member, fieldName](void* p, const FieldValue& v) {
        if (!Traits::FromValue(v, static_cast<T*>(p)->*member)) detail::ThrowKindMismatch(fieldName, Traits::kind, v);
      };
    }
    for (FieldInfo& existing : info_.fields) {
      if (existing.name == f.name) {
        existing = std::move(f);  // a subclass redeclares a field: keep its place
        return *this;
      }
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field backed by a getter and a setter instead of a member.
  template <class V>
  ClassBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
    using Plain = std::remove_cvref_t<V>;
    using Traits = FieldTraits<Plain>;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Traits::kind;
    f.get = [getter](const void* p) { return Traits::ToValue((static_cast<const T*>(p)->*getter)()); };
    std::string fieldName = f.name;
    f.set = [setter, fieldName](void* p, const FieldValue& v) {
      Plain value{};
      if (!Traits::FromValue(v, value)) detail::ThrowKindMismatch(fieldName, Traits::kind, v);
      (static_cast<T*>(p)->*setter)(value);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class C>
  ClassBuilder& Method(std::string name, void (C::*fn)()) {
    info_.methods[std::move(name)] = [fn](void* p, const MessageArg&) { (static_cast<T*>(p)->*fn)(); };
    return *this;
  }
  template <class C>
  ClassBuilder& Method(std::string name, void (C::*fn)(const MessageArg&)) {
    info_.methods[std::move(name)] = [fn](void* p, const MessageArg& a) { (static_cast<T*>(p)->*fn)(a); };
    return *this;
  }

  ClassInfo& info() { return info_; }

 private:
  template <class Target>
  static Component* FindComponentOf(GameObject& go);

  ClassInfo& info_;
  TypeRegistry& registry_;
};

template <class T, class Describe>
ClassInfo& TypeRegistry::RegisterRecord(std::string name, Describe describe) {
  if (auto* existing = Find(std::type_index(typeid(T)))) return const_cast<ClassInfo&>(*existing);
  ClassInfo& info = Add(std::move(name), typeid(T));
  ClassBuilder<T> builder(info, *this);
  describe(builder);
  return info;
}

template <class E>
const EnumInfo& TypeRegistry::RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> members) {
  auto& slot = enums_[std::type_index(typeid(E))];
  if (!slot) {
    slot = std::make_unique<EnumInfo>();
    slot->typeName = std::move(name);
    for (auto& [n, v] : members) slot->members.emplace_back(n, static_cast<int>(v));
  }
  return *slot;
}

}  // namespace eng
