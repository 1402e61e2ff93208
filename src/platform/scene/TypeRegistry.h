#pragma once
// One registry of classes by name. A class registers once with a field table (name, kind, member),
// its message handlers by method name and, for components, a factory. The same table serves creating
// components by name, loading them from scene and template files, get/set by field name, copying
// components when objects are cloned, and filling plain data records by field name.
//
// A field stores where its member lies in the instance and what kind of value it holds; reading,
// writing, copying and loading go through one function per kind, so registering a class compiles to
// little more than a list of offsets. Nested records, lists of records, lists of handles and string
// dictionaries describe their elements with a field of their own.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/KeyframeCurve.h"
#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace eng {

class Component;
class GameObject;
struct ClassInfo;

// Where a call is written, taken by the default arguments at the call. std::source_location needs a
// compiler builtin that not every compiler the game is built with has; these two are in all of them.
struct SourcePlace {
  static constexpr SourcePlace Here(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return SourcePlace{file, line};
  }
  const char* file;
  int line;
};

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
  ComponentRefList,
  Curve,
  Record,      // a nested record of a registered record class
  RecordList,  // std::vector of a registered record class
  Dictionary,  // std::map from string to any field kind
};
const char* ToString(FieldKind kind);

// The values of the plain kinds, of the reference kinds, and of curves. Records, lists of records and
// dictionaries have no value of their own: their fields are reached by path ("movement.gravity").
using FieldValue =
    std::variant<bool, int, float, std::string, std::vector<std::string>, std::vector<int>, std::vector<float>, Vector2,
                 Vector3, std::vector<Vector3>, Color, Quaternion, Handle<GameObject>, std::vector<Handle<GameObject>>,
                 Handle<Component>, std::vector<Handle<Component>>, KeyframeCurve>;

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
  // False when the name is not a member.
  bool Find(std::string_view name, int& value) const;
  const std::string* NameOf(int value) const;
};

// A handle member to one component class: reads and writes it as a plain component pointer.
struct HandleOps {
  Component* (*get)(const void* handle);
  void (*set)(void* handle, Component* target);  // a target that `accepts` takes, or nullptr
  bool (*accepts)(Component* target);            // whether the target is of the handle's class
  Component* (*find)(GameObject& object);        // the object's component of that class, or nullptr
};

// A std::vector or std::map member, reached through its element count and its elements.
struct ContainerOps {
  std::size_t (*size)(const void* container);
  void (*clear)(void* container);
  // Lists.
  void (*resize)(void* list, std::size_t count);
  void* (*at)(void* list, std::size_t index);
  // Dictionaries, in key order.
  const std::string& (*keyAt)(const void* dictionary, std::size_t index);
  void* (*valueAt)(void* dictionary, std::size_t index);
  void* (*insert)(void* dictionary, const std::string& key);  // the entry, made when missing
};

// Fields backed by a getter and a setter instead of a member.
struct PropertyAccess {
  std::function<FieldValue(const void*)> get;
  std::function<void(void*, const FieldValue&)> set;
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Bool;
  std::ptrdiff_t offset = 0;                 // where the member lies in the instance
  const EnumInfo* enumInfo = nullptr;        // Enum
  std::size_t enumSize = 0;                  // Enum: bytes of the enumeration
  const ClassInfo* record = nullptr;         // Record
  const HandleOps* handle = nullptr;         // ComponentRef
  const ContainerOps* container = nullptr;   // ComponentRefList, RecordList, Dictionary
  std::shared_ptr<const FieldInfo> element;  // ComponentRefList, RecordList, Dictionary: an element at offset 0
  std::shared_ptr<const PropertyAccess> property;

  // The member inside an instance (not for properties).
  void* At(void* instance) const { return static_cast<char*>(instance) + offset; }
  const void* At(const void* instance) const { return static_cast<const char*>(instance) + offset; }
  // Whether the kind has a FieldValue (all but records, lists of records and dictionaries).
  bool HasValue() const;
  // The value of a field of a kind with a value; FieldError otherwise, or for a value of the wrong kind.
  FieldValue Read(const void* instance) const;
  void Write(void* instance, const FieldValue& value) const;
  // For ComponentRef: the referenced component class on an object (nullptr if none).
  Component* FindComponent(GameObject& object) const { return handle ? handle->find(object) : nullptr; }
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
  // Whether a component is of this class (or a subclass); empty for records.
  bool (*isInstance)(const Component*) = nullptr;
  uint32_t phases = 0;
  std::string registeredAt;  // file:line of the registration, for the message when a class comes twice

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MessageHandler* FindMethod(std::string_view methodName) const;
  bool IsA(const ClassInfo& other) const;

  // The field at a path of names through nested records ("movement.gravity"), and the instance of the
  // record holding it; nullptr when there is no such field.
  const FieldInfo* FindPath(std::string_view path, void*& holder) const;

  // Get and set by name or path on an instance of this class; unknown names and wrong kinds throw
  // FieldError.
  FieldValue Get(const void* instance, std::string_view fieldName) const;
  void Set(void* instance, std::string_view fieldName, const FieldValue& value) const;
  // The same on a component of this class (or a subclass).
  FieldValue Get(Component& component, std::string_view fieldName) const;
  void Set(Component& component, std::string_view fieldName, const FieldValue& value) const;

  // Copies every field, nested records and lists included, from one instance to another.
  void CopyFields(const void* from, void* to) const;
  // Points every object and component reference of an instance (in nested records and lists too)
  // at what `remap` gives for its target.
  void RemapReferences(void* instance, const std::function<Object*(Object*)>& remap) const;
};

// Copies one field's member (or property) from one instance to another.
void CopyField(const FieldInfo& field, const void* from, void* to);
void RemapField(const FieldInfo& field, void* instance, const std::function<Object*(Object*)>& remap);

template <class T>
class ClassBuilder;

class TypeRegistry {
 public:
  // The process-wide registry.
  static TypeRegistry& Get();

  // Registering the same class again from the same place returns the first registration; from another
  // place, or under another name, it is an error (std::logic_error) naming the class.
  template <class T, class Describe>
  ClassInfo& RegisterComponent(std::string name, Describe describe, SourcePlace where = SourcePlace::Here());
  template <class T>
  ClassInfo& RegisterComponent(std::string name, SourcePlace where = SourcePlace::Here()) {
    return RegisterComponent<T>(
        std::move(name), [](ClassBuilder<T>&) {}, where);
  }
  // A plain record (no factory) whose fields can be filled by name.
  template <class T, class Describe>
  ClassInfo& RegisterRecord(std::string name, Describe describe, SourcePlace where = SourcePlace::Here());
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

  // A class registered before: the first registration when it comes from the same place, an error
  // when it comes from another place or under another name. nullptr for a class not registered yet.
  ClassInfo* Registered(std::type_index type, const std::string& name, const SourcePlace& where);
  ClassInfo& Add(std::string name, std::type_index type, const SourcePlace& where);
  // Throws when a component class derives from a registered component class without inheriting its
  // registration, or when a class registered earlier derives from this one without it.
  void CheckBases(const ClassInfo& info) const;
  // Takes back a registration that failed part-way.
  void Discard(const ClassInfo& info);

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::string, ClassInfo*> byName_;
  std::unordered_map<std::type_index, ClassInfo*> byType_;
  std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
};

// ---- field kinds of C++ types -------------------------------------------------------------------

template <class T>
struct FieldTraits {
  static constexpr bool known = false;
};
#define ENG_FIELD_KIND(CppType, Kind)                  \
  template <>                                          \
  struct FieldTraits<CppType> {                        \
    static constexpr bool known = true;                \
    static constexpr FieldKind kind = FieldKind::Kind; \
  };
ENG_FIELD_KIND(bool, Bool)
ENG_FIELD_KIND(int, Int)
ENG_FIELD_KIND(float, Float)
ENG_FIELD_KIND(std::string, String)
ENG_FIELD_KIND(std::vector<std::string>, StringList)
ENG_FIELD_KIND(std::vector<int>, IntList)
ENG_FIELD_KIND(std::vector<float>, FloatList)
ENG_FIELD_KIND(Vector2, Vector2)
ENG_FIELD_KIND(Vector3, Vector3)
ENG_FIELD_KIND(std::vector<Vector3>, Vector3List)
ENG_FIELD_KIND(Color, Color)
ENG_FIELD_KIND(Quaternion, Quaternion)
ENG_FIELD_KIND(Handle<GameObject>, ObjectRef)
ENG_FIELD_KIND(std::vector<Handle<GameObject>>, ObjectRefList)
ENG_FIELD_KIND(KeyframeCurve, Curve)
#undef ENG_FIELD_KIND

namespace detail {
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsStringMap : std::false_type {};
template <class V>
struct IsStringMap<std::map<std::string, V>> : std::true_type {
  using Value = V;
};

[[noreturn]] void ThrowKindMismatch(const std::string& field, FieldKind expected, const FieldValue& got);
[[noreturn]] void ThrowEnumValue(const std::string& field, const EnumInfo* info);
FieldKind KindOf(const FieldValue& v);

// The handle operations of one component class; defined beside GameObject.
template <class Target>
const HandleOps& HandleOpsOf();

template <class E>
const ContainerOps& ListOpsOf() {
  static const ContainerOps ops{[](const void* c) { return static_cast<const std::vector<E>*>(c)->size(); },
                                [](void* c) { static_cast<std::vector<E>*>(c)->clear(); },
                                [](void* c, std::size_t n) { static_cast<std::vector<E>*>(c)->resize(n); },
                                [](void* c, std::size_t i) -> void* { return &(*static_cast<std::vector<E>*>(c))[i]; },
                                nullptr,
                                nullptr,
                                nullptr};
  return ops;
}

template <class V>
const ContainerOps& MapOpsOf() {
  using Map = std::map<std::string, V>;
  static const ContainerOps ops{
      [](const void* c) { return static_cast<const Map*>(c)->size(); },
      [](void* c) { static_cast<Map*>(c)->clear(); },
      nullptr,
      nullptr,
      [](const void* c, std::size_t i) -> const std::string& {
        return std::next(static_cast<const Map*>(c)->begin(), static_cast<std::ptrdiff_t>(i))->first;
      },
      [](void* c, std::size_t i) -> void* {
        return &std::next(static_cast<Map*>(c)->begin(), static_cast<std::ptrdiff_t>(i))->second;
      },
      [](void* c, const std::string& key) -> void* { return &(*static_cast<Map*>(c))[key]; }};
  return ops;
}

// Where a data member lies in its class. Data member pointers of classes without virtual bases hold
// the member's offset (the Itanium C++ ABI, used by every compiler the engine builds with).
template <class T, class M>
std::ptrdiff_t OffsetOf(M T::*member) {
  static_assert(sizeof(member) == sizeof(std::ptrdiff_t), "data member pointers are expected to be offsets");
  std::ptrdiff_t offset;
  static_assert(std::is_trivially_copyable_v<decltype(member)>);
  __builtin_memcpy(&offset, &member, sizeof(offset));
  return offset;
}

// Where the base class B lies inside T.
template <class T, class B>
std::ptrdiff_t BaseOffset() {
  alignas(T) static unsigned char storage[sizeof(T)];
  T* derived = reinterpret_cast<T*>(storage);
  B* base = derived;
  return reinterpret_cast<unsigned char*>(base) - storage;
}

// Fills in the kind of a member of C++ type M (and the descriptions of its elements); throws
// std::logic_error for a record or enumeration that is not registered. Called through a pointer, so a
// field's registration compiles to a call with its name and offset.
using DescribeFn = void (*)(FieldInfo& f, const TypeRegistry& registry, const std::string& owner);
void DescribeEnum(FieldInfo& f, const TypeRegistry& registry, std::type_index type, std::size_t size,
                  const std::string& owner);
void DescribeRecord(FieldInfo& f, const TypeRegistry& registry, std::type_index type, const std::string& owner);
void DescribeContainer(FieldInfo& f, FieldKind kind, const ContainerOps& ops, DescribeFn element,
                       const TypeRegistry& registry, const std::string& owner);
void DescribeHandle(FieldInfo& f, const HandleOps& ops);

template <class M>
void DescribeKind(FieldInfo& f, const TypeRegistry& registry, const std::string& owner) {
  if constexpr (FieldTraits<M>::known) {
    f.kind = FieldTraits<M>::kind;
  } else if constexpr (std::is_enum_v<M>) {
    DescribeEnum(f, registry, typeid(M), sizeof(M), owner);
  } else if constexpr (IsHandle<M>::value) {
    static_assert(std::is_base_of_v<Component, typename IsHandle<M>::Target>,
                  "handle fields hold objects or components");
    DescribeHandle(f, HandleOpsOf<typename IsHandle<M>::Target>());
  } else if constexpr (IsVector<M>::value) {
    using E = typename IsVector<M>::Element;
    static_assert(IsHandle<E>::value || std::is_class_v<E>, "lists hold handles, records or plain kinds");
    DescribeContainer(f, IsHandle<E>::value ? FieldKind::ComponentRefList : FieldKind::RecordList, ListOpsOf<E>(),
                      &DescribeKind<E>, registry, owner);
  } else if constexpr (IsStringMap<M>::value) {
    using V = typename IsStringMap<M>::Value;
    DescribeContainer(f, FieldKind::Dictionary, MapOpsOf<V>(), &DescribeKind<V>, registry, owner);
  } else {
    static_assert(std::is_class_v<M>, "a field of a kind the registry does not know");
    DescribeRecord(f, registry, typeid(M), owner);
  }
}

// Adds a field to a class, in place of a base field of the same name.
void AddField(ClassInfo& info, FieldInfo field);
void AddMember(ClassInfo& info, const TypeRegistry& registry, std::string_view name, std::ptrdiff_t offset,
               DescribeFn describe);
void AddMethod(ClassInfo& info, std::string_view name, MessageHandler handler);
// Takes over the fields and methods of a base class lying `offset` bytes into the class.
void InheritBase(ClassInfo& info, const ClassInfo& base, std::ptrdiff_t offset);
void CheckRegistered(const ClassInfo* base, const std::string& name);

template <class T>
struct MethodCall {
  void (T::*fn)();
  void operator()(void* p, const MessageArg&) const { (static_cast<T*>(p)->*fn)(); }
};
template <class T>
struct MethodCallWithArg {
  void (T::*fn)(const MessageArg&);
  void operator()(void* p, const MessageArg& a) const { (static_cast<T*>(p)->*fn)(a); }
};
// One handler maker per class rather than one handler built at every method's registration.
template <class T>
[[gnu::noinline]] MessageHandler HandlerOf(void (T::*fn)()) {
  return MethodCall<T>{fn};
}
template <class T>
[[gnu::noinline]] MessageHandler HandlerOf(void (T::*fn)(const MessageArg&)) {
  return MethodCallWithArg<T>{fn};
}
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
    detail::CheckRegistered(base, info_.name);
    detail::InheritBase(info_, *base, detail::BaseOffset<T, B>());
    return *this;
  }

  template <class M, class C>
  ClassBuilder& Field(std::string_view name, M C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    M T::*own = member;
    detail::AddMember(info_, registry_, name, detail::OffsetOf(own), &detail::DescribeKind<M>);
    return *this;
  }

  // A field backed by a getter and a setter instead of a member.
  template <class V>
  ClassBuilder& Property(std::string_view name, V (T::*getter)() const, void (T::*setter)(V)) {
    using Plain = std::remove_cvref_t<V>;
    static_assert(FieldTraits<Plain>::known, "properties hold plain kinds");
    FieldInfo f;
    f.name = std::string(name);
    f.kind = FieldTraits<Plain>::kind;
    f.property = AccessOf(getter, setter, f.name);
    detail::AddField(info_, std::move(f));
    return *this;
  }

  template <class C>
  ClassBuilder& Method(std::string_view name, void (C::*fn)()) {
    detail::AddMethod(info_, name, detail::HandlerOf<T>(fn));
    return *this;
  }
  template <class C>
  ClassBuilder& Method(std::string_view name, void (C::*fn)(const MessageArg&)) {
    detail::AddMethod(info_, name, detail::HandlerOf<T>(fn));
    return *this;
  }

  ClassInfo& info() { return info_; }

 private:
  template <class V>
  [[gnu::noinline]] static std::shared_ptr<const PropertyAccess> AccessOf(V (T::*getter)() const, void (T::*setter)(V),
                                                                          std::string name) {
    using Plain = std::remove_cvref_t<V>;
    auto access = std::make_shared<PropertyAccess>();
    access->get = [getter](const void* p) { return FieldValue{(static_cast<const T*>(p)->*getter)()}; };
    access->set = [setter, name](void* p, const FieldValue& v) {
      auto* value = std::get_if<Plain>(&v);
      if (!value) detail::ThrowKindMismatch(name, FieldTraits<Plain>::kind, v);
      (static_cast<T*>(p)->*setter)(*value);
    };
    return access;
  }

  ClassInfo& info_;
  TypeRegistry& registry_;
};

template <class T, class Describe>
ClassInfo& TypeRegistry::RegisterRecord(std::string name, Describe describe, SourcePlace where) {
  if (ClassInfo* existing = Registered(typeid(T), name, where)) return *existing;
  ClassInfo& info = Add(std::move(name), typeid(T), where);
  try {
    ClassBuilder<T> builder(info, *this);
    describe(builder);
  } catch (...) {
    Discard(info);
    throw;
  }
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
