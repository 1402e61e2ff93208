/*
 * Builds tables that describe classes by name, then uses them to read, write, copy and re-point
 * members of instances reached through untyped pointers. The builder templates call the `detail`
 * functions, which turn a member into a FieldInfo and store it in a ClassInfo owned by the
 * registry. Later calls on a ClassInfo look up a field, add its offset to the instance pointer and
 * switch on its kind. Containers and nested records recurse through their own element or record
 * description. Enumerations, records and base classes have to be registered before a class that
 * uses them, because descriptions keep pointers to theirs and base fields are copied.
 */
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace eng {

// The texts go into the error messages below. The switch has no default label, so a compiler that
// checks switches can report a kind left out of it; a number outside the enumeration gives "?".
const char* ToString(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::StringList: return "list of strings";
    case FieldKind::IntList: return "list of ints";
    case FieldKind::FloatList: return "list of floats";
    case FieldKind::Vector2: return "2-vector";
    case FieldKind::Vector3: return "3-vector";
    case FieldKind::Vector3List: return "list of 3-vectors";
    case FieldKind::Color: return "colour";
    case FieldKind::Quaternion: return "rotation";
    case FieldKind::Enum: return "enumeration";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::ObjectRefList: return "list of object references";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::ComponentRefList: return "list of component references";
    case FieldKind::Curve: return "curve";
    case FieldKind::Record: return "record";
    case FieldKind::RecordList: return "list of records";
    case FieldKind::Dictionary: return "dictionary";
  }
  return "?";
}

// `value` is written on a match alone, so a caller's initial value survives an unknown name. The
// comparison is case-sensitive.
bool EnumInfo::Find(std::string_view name, int& value) const {
  for (auto& [n, v] : members) {
    if (n == name) {
      value = v;
      return true;
    }
  }
  return false;
}

// Returns a pointer into `members`, which lasts as long as that list is unchanged. When two names
// share a number, the one listed first is returned.
const std::string* EnumInfo::NameOf(int value) const {
  for (auto& [n, v] : members) {
    if (v == value) return &n;
  }
  return nullptr;
}

// Uses the variant's index as a position in the table, so the entries have to follow the order of
// the alternatives in FieldValue: index 12 is Handle<GameObject> and gives ObjectRef. Enum is
// absent because an enumeration's value travels as an int or a string.
FieldKind detail::KindOf(const FieldValue& v) {
  static constexpr FieldKind kinds[] = {
      FieldKind::Bool,       FieldKind::Int,           FieldKind::Float,        FieldKind::String,
      FieldKind::StringList, FieldKind::IntList,       FieldKind::FloatList,    FieldKind::Vector2,
      FieldKind::Vector3,    FieldKind::Vector3List,   FieldKind::Color,        FieldKind::Quaternion,
      FieldKind::ObjectRef,  FieldKind::ObjectRefList, FieldKind::ComponentRef, FieldKind::ComponentRefList,
      FieldKind::Curve};
  // Catches an alternative added to FieldValue without an entry here. It compares counts, not
  // order, so swapping two alternatives still compiles and would make the messages name the wrong
  // kind.
  static_assert(std::size(kinds) == std::variant_size_v<FieldValue>);
  return kinds[v.index()];
}

void detail::ThrowKindMismatch(const std::string& field, FieldKind expected, const FieldValue& got) {
  throw FieldError("Field '" + field + "' expects a " + ToString(expected) + ", got a " + ToString(KindOf(got)));
}

// Lists the accepted names in the message. For an enumeration Mode with members Off and On, the
// text ends in "one of Mode {Off, On}".
void detail::ThrowEnumValue(const std::string& field, const EnumInfo* info) {
  std::string names;
  for (auto& [n, v] : info->members) names += (names.empty() ? "" : ", ") + n;
  throw FieldError("Field '" + field + "' expects one of " + info->typeName + " {" + names + "}");
}

// ---- describing members -------------------------------------------------------------------------

void detail::DescribeEnum(FieldInfo& f, const TypeRegistry& registry, std::type_index type, std::size_t size,
                          const std::string& owner) {
  // The returned pointer is kept in the field, so reads and writes need no further lookup. The
  // byte size is stored with it because the field's C++ type is gone once registration is over.
  const EnumInfo* e = registry.FindEnum(type);
  if (!e) throw std::logic_error(owner + "." + f.name + ": enumeration not registered");
  f.kind = FieldKind::Enum;
  f.enumInfo = e;
  f.enumSize = size;
}

void detail::DescribeRecord(FieldInfo& f, const TypeRegistry& registry, std::type_index type,
                            const std::string& owner) {
  const ClassInfo* record = registry.Find(type);
  if (!record) throw std::logic_error(owner + "." + f.name + ": record class not registered before " + owner);
  // A factory marks a component class, which is held through a handle and not embedded by value.
  // The test relies on `createComponent` being set by the time another class names this one as a
  // member.
  if (record->createComponent) throw std::logic_error(owner + "." + f.name + ": a component cannot be a nested record");
  f.kind = FieldKind::Record;
  f.record = record;
}

// Describes one element as a field of its own, at offset 0, since container access already yields
// the element's address. CopyField and RemapField can then treat an element like any other field.
void detail::DescribeContainer(FieldInfo& f, FieldKind kind, const ContainerOps& ops, DescribeFn describeElement,
                               const TypeRegistry& registry, const std::string& owner) {
  FieldInfo element;
  // The element borrows the list's name, so an error raised while describing or writing it names
  // the field the user knows.
  element.name = f.name;
  describeElement(element, registry, owner);
  // DescribeKind asks for RecordList for a vector of any class type that is neither a handle nor a
  // plain kind, so the element's kind has to be checked here. A vector of std::vector<int> arrives
  // with an IntList element and is refused. Dictionaries skip this test and may hold any kind.
  if (kind == FieldKind::RecordList && element.kind != FieldKind::Record) {
    throw std::logic_error(owner + "." + f.name + ": lists hold records, handles or the plain list kinds, not " +
                           ToString(element.kind));
  }
  f.kind = kind;
  f.container = &ops;
  // Shared and const, so the copies of a field that subclasses inherit use the same element
  // description.
  f.element = std::make_shared<const FieldInfo>(std::move(element));
}

// Keeps the address of the operations, not a copy, so they have to outlive the field.
void detail::DescribeHandle(FieldInfo& f, const HandleOps& ops) {
  f.kind = FieldKind::ComponentRef;
  f.handle = &ops;
}

void detail::AddMember(ClassInfo& info, const TypeRegistry& registry, std::string_view name, std::ptrdiff_t offset,
                       DescribeFn describe) {
  FieldInfo f;
  f.name = std::string(name);
  f.offset = offset;
  // Runs before the field joins the class, so a description that throws leaves the field table as
  // it was.
  describe(f, registry, info.name);
  AddField(info, std::move(f));
}

void detail::AddMethod(ClassInfo& info, std::string_view name, MessageHandler handler) {
  // Assignment replaces a handler inherited under the same name, which is how a subclass's own
  // method wins when it is added after its base.
  info.methods[std::string(name)] = std::move(handler);
}

void detail::AddField(ClassInfo& info, FieldInfo field) {
  for (FieldInfo& existing : info.fields) {
    if (existing.name == field.name) {
      existing = std::move(field);  // a subclass redeclares a field: keep its place
      return;
    }
  }
  info.fields.push_back(std::move(field));
}

// Called on the result of the base lookup before it is dereferenced, so a wrong registration order
// ends in an error with the class's name and not in a null access.
void detail::CheckRegistered(const ClassInfo* base, const std::string& name) {
  if (!base) throw std::logic_error(name + ": base class registered after the class that uses it");
}

// Copies the base's table as it stands now, so anything added to the base later does not reach
// this class. Fields are appended without a name check: the base has to come before the class's
// own fields, or a redeclared name would be present twice instead of being replaced by AddField.
void detail::InheritBase(ClassInfo& info, const ClassInfo& base, std::ptrdiff_t offset) {
  info.base = &base;
  for (const FieldInfo& f : base.fields) {
    FieldInfo copy = f;
    // Makes the offset relative to the derived instance: a member 8 bytes into a base that lies 16
    // bytes into the class ends up at 24.
    copy.offset += offset;
    // A property has no member offset to adjust. Its accessors cast the pointer to the base class,
    // so they are wrapped to move the derived pointer to the base part first. The wrappers hold a
    // shared pointer to the original accessors and so keep them alive.
    if (f.property) {
      auto access = std::make_shared<PropertyAccess>();
      auto inner = f.property;
      access->get = [inner, offset](const void* p) { return inner->get(static_cast<const char*>(p) + offset); };
      access->set = [inner, offset](void* p, const FieldValue& v) { inner->set(static_cast<char*>(p) + offset, v); };
      copy.property = std::move(access);
    }
    info.fields.push_back(std::move(copy));
  }
  for (const auto& method : base.methods) {
    auto handler = method.second;
    // Handlers cast their pointer to the class they were made for, so an inherited one needs the
    // same shift to the base part. With several levels of inheritance the wrappers nest, and each
    // adds its own offset.
    info.methods[method.first] = [handler, offset](void* p, const MessageArg& a) {
      handler(static_cast<char*>(p) + offset, a);
    };
  }
}

// ---- values of members --------------------------------------------------------------------------

namespace {

template <class V>
const V& As(const void* member) {
  return *static_cast<const V*>(member);
}
template <class V>
V& As(void* member) {
  return *static_cast<V*>(member);
}

// Reads through a signed integer as wide as the enumeration, so that neighbouring members are not
// read along with it. A size of 4 takes the default branch.
int ReadEnum(const void* member, std::size_t size) {
  switch (size) {
    case 1: return As<std::int8_t>(member);
    case 2: return As<std::int16_t>(member);
    case 8: return static_cast<int>(As<std::int64_t>(member));
    default: return As<std::int32_t>(member);
  }
}

void WriteEnum(void* member, std::size_t size, int value) {
  switch (size) {
    case 1: As<std::int8_t>(member) = static_cast<std::int8_t>(value); break;
    case 2: As<std::int16_t>(member) = static_cast<std::int16_t>(value); break;
    case 8: As<std::int64_t>(member) = value; break;
    default: As<std::int32_t>(member) = value; break;
  }
}

// Does not return, which is why Read can end with this call and no return value.
[[noreturn]] void ThrowNoValue(const FieldInfo& f) {
  throw FieldError("Field '" + f.name + "' is a " + ToString(f.kind) + "; it is reached through its own fields");
}

template <class V>
void Assign(const FieldInfo& f, void* member, const FieldValue& value) {
  // The stored type has to match exactly; no number is converted. An int given to a float field
  // throws "expects a float, got a int".
  auto* v = std::get_if<V>(&value);
  if (!v) detail::ThrowKindMismatch(f.name, f.kind, value);
  As<V>(member) = *v;
}

}  // namespace

bool FieldInfo::HasValue() const {
  return kind != FieldKind::Record && kind != FieldKind::RecordList && kind != FieldKind::Dictionary;
}

// Returns the value by copy, so changing the result does not touch the instance. Enumerations come
// out as their number, and component references as handles to the general Component class.
FieldValue FieldInfo::Read(const void* instance) const {
  // Comes first because a property leaves `offset` at 0, which would point at the start of the
  // instance and not at a member.
  if (property) return property->get(instance);
  const void* m = At(instance);
  switch (kind) {
    case FieldKind::Bool: return As<bool>(m);
    case FieldKind::Int: return As<int>(m);
    case FieldKind::Float: return As<float>(m);
    case FieldKind::String: return As<std::string>(m);
    case FieldKind::StringList: return As<std::vector<std::string>>(m);
    case FieldKind::IntList: return As<std::vector<int>>(m);
    case FieldKind::FloatList: return As<std::vector<float>>(m);
    case FieldKind::Vector2: return As<Vector2>(m);
    case FieldKind::Vector3: return As<Vector3>(m);
    case FieldKind::Vector3List: return As<std::vector<Vector3>>(m);
    case FieldKind::Color: return As<Color>(m);
    case FieldKind::Quaternion: return As<Quaternion>(m);
    case FieldKind::Enum: return ReadEnum(m, enumSize);
    case FieldKind::ObjectRef: return As<Handle<GameObject>>(m);
    case FieldKind::ObjectRefList: return As<std::vector<Handle<GameObject>>>(m);
    case FieldKind::ComponentRef: return Handle<Component>(handle->get(m));
    case FieldKind::ComponentRefList: {
      std::vector<Handle<Component>> out;
      const std::size_t n = container->size(m);
      for (std::size_t i = 0; i < n; ++i) {
        // `at` takes a non-const list, hence the cast; the elements are just read here.
        out.emplace_back(element->handle->get(container->at(const_cast<void*>(m), i)));
      }
      return out;
    }
    case FieldKind::Curve: return As<KeyframeCurve>(m);
    case FieldKind::Record:
    case FieldKind::RecordList:
    case FieldKind::Dictionary: break;
  }
  ThrowNoValue(*this);
}

// Checks the type, the enumeration members and the component classes before it changes the member.
// A refused value therefore throws FieldError and leaves a member-backed field as it was.
void FieldInfo::Write(void* instance, const FieldValue& value) const {
  if (property) {
    property->set(instance, value);
    return;
  }
  void* m = At(instance);
  switch (kind) {
    case FieldKind::Bool: return Assign<bool>(*this, m, value);
    case FieldKind::Int: return Assign<int>(*this, m, value);
    case FieldKind::Float: return Assign<float>(*this, m, value);
    case FieldKind::String: return Assign<std::string>(*this, m, value);
    case FieldKind::StringList: return Assign<std::vector<std::string>>(*this, m, value);
    case FieldKind::IntList: return Assign<std::vector<int>>(*this, m, value);
    case FieldKind::FloatList: return Assign<std::vector<float>>(*this, m, value);
    case FieldKind::Vector2: return Assign<Vector2>(*this, m, value);
    case FieldKind::Vector3: return Assign<Vector3>(*this, m, value);
    case FieldKind::Vector3List: return Assign<std::vector<Vector3>>(*this, m, value);
    case FieldKind::Color: return Assign<Color>(*this, m, value);
    case FieldKind::Quaternion: return Assign<Quaternion>(*this, m, value);
    case FieldKind::ObjectRef: return Assign<Handle<GameObject>>(*this, m, value);
    case FieldKind::ObjectRefList: return Assign<std::vector<Handle<GameObject>>>(*this, m, value);
    case FieldKind::Enum: {
      int v = 0;
      // Accepts a number or a name, and both have to belong to the enumeration. `v` is set by one
      // of the two branches before it is stored; the last branch throws.
      if (auto* i = std::get_if<int>(&value)) {
        v = *i;
        if (!enumInfo->NameOf(v)) detail::ThrowEnumValue(name, enumInfo);
      } else if (auto* s = std::get_if<std::string>(&value)) {
        if (!enumInfo->Find(*s, v)) detail::ThrowEnumValue(name, enumInfo);
      } else {
        detail::ThrowKindMismatch(name, kind, value);
      }
      WriteEnum(m, enumSize, v);
      return;
    }
    case FieldKind::ComponentRef: {
      auto* h = std::get_if<Handle<Component>>(&value);
      if (!h) detail::ThrowKindMismatch(name, kind, value);
      Component* c = h->get();
      // A null target skips the class test, so a reference can be cleared. For others the test is
      // needed because `set` receives a plain Component pointer that no longer tells its class.
      if (c && !handle->accepts(c)) throw FieldError("Field '" + name + "' was given a component of another class");
      handle->set(m, c);
      return;
    }
    case FieldKind::ComponentRefList: {
      auto* list = std::get_if<std::vector<Handle<Component>>>(&value);
      if (!list) detail::ThrowKindMismatch(name, kind, value);
      // The whole list is tested before the resize, so one component of the wrong class cannot
      // leave the member half rewritten.
      for (const Handle<Component>& h : *list) {
        Component* c = h.get();
        if (c && !element->handle->accepts(c)) {
          throw FieldError("Field '" + name + "' was given a component of another class");
        }
      }
      container->resize(m, list->size());
      for (std::size_t i = 0; i < list->size(); ++i) element->handle->set(container->at(m, i), (*list)[i].get());
      return;
    }
    case FieldKind::Curve: {
      if (auto* numbers = std::get_if<std::vector<float>>(&value)) {  // the flat form of older files
        try {
          As<KeyframeCurve>(m) = KeyframeCurve::FromFloats(*numbers);
        } catch (const std::invalid_argument& e) {
          // Turns the curve's own exception into FieldError, so callers such as ClassInfo::Set
          // handle one type of error for bad values and can add the path to it.
          throw FieldError("Field '" + name + "': " + e.what());
        }
        return;
      }
      return Assign<KeyframeCurve>(*this, m, value);
    }
    case FieldKind::Record:
    case FieldKind::RecordList:
    case FieldKind::Dictionary: break;
  }
  ThrowNoValue(*this);
}

// Fields with a value go through Read and Write, so a property's setter runs and the checks in
// Write apply. References are copied as they are and still point at the source's targets until
// RemapField changes them. `from` and `to` have to be different instances, since a dictionary is
// cleared in the target before the source is read.
void CopyField(const FieldInfo& f, const void* from, void* to) {
  if (f.property || f.HasValue()) {
    f.Write(to, f.Read(from));
    return;
  }
  const void* src = f.At(from);
  void* dst = f.At(to);
  void* source = const_cast<void*>(src);  // the containers' element access is not const
  switch (f.kind) {
    case FieldKind::Record: f.record->CopyFields(src, dst); break;
    case FieldKind::RecordList: {
      const std::size_t n = f.container->size(src);
      // Gives both lists the same length before elements are copied by index. Elements already in
      // the target are reused, so a part of a record that has no registered field keeps its old
      // value there.
      f.container->resize(dst, n);
      for (std::size_t i = 0; i < n; ++i) CopyField(*f.element, f.container->at(source, i), f.container->at(dst, i));
      break;
    }
    case FieldKind::Dictionary: {
      // Without this, keys that exist in the target alone would survive the copy.
      f.container->clear(dst);
      const std::size_t n = f.container->size(src);
      for (std::size_t i = 0; i < n; ++i) {
        // `insert` creates the entry and returns its address, which the recursive call then fills.
        // Keys and values are found by stepping from the start of the map, so the cost grows with
        // the square of the entry count.
        CopyField(*f.element, f.container->valueAt(source, i), f.container->insert(dst, f.container->keyAt(src, i)));
      }
      break;
    }
    default: break;
  }
}

// Replaces each non-null target with what `remap` returns and leaves null references alone. The
// result is cast without a check, so `remap` has to answer a GameObject with a GameObject, and a
// component with one of a class the handle can hold.
void RemapField(const FieldInfo& f, void* instance, const std::function<Object*(Object*)>& remap) {
  // A property has no member address to work on, so references behind a getter and setter are left
  // as they are.
  if (f.property) return;
  void* m = f.At(instance);
  switch (f.kind) {
    case FieldKind::ObjectRef: {
      auto& h = As<Handle<GameObject>>(m);
      if (GameObject* target = h.get()) h = static_cast<GameObject*>(remap(target));
      break;
    }
    case FieldKind::ObjectRefList:
      for (auto& h : As<std::vector<Handle<GameObject>>>(m)) {
        if (GameObject* target = h.get()) h = static_cast<GameObject*>(remap(target));
      }
      break;
    case FieldKind::ComponentRef:
      if (Component* target = f.handle->get(m)) f.handle->set(m, static_cast<Component*>(remap(target)));
      break;
    case FieldKind::Record: f.record->RemapReferences(m, remap); break;
    case FieldKind::ComponentRefList:
    // The elements of a component reference list are described as ComponentRef fields, so the
    // recursion handles them in the case above; records go on through their own field tables.
    case FieldKind::RecordList: {
      const std::size_t n = f.container->size(m);
      for (std::size_t i = 0; i < n; ++i) RemapField(*f.element, f.container->at(m, i), remap);
      break;
    }
    case FieldKind::Dictionary: {
      const std::size_t n = f.container->size(m);
      for (std::size_t i = 0; i < n; ++i) RemapField(*f.element, f.container->valueAt(m, i), remap);
      break;
    }
    default: break;
  }
}

// ---- classes ------------------------------------------------------------------------------------

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

// Tries the whole path as a name first, then splits at the first dot. For "movement.gravity" the
// dot is at 8: `holder` moves to the "movement" record, and "gravity" is looked up in that
// record's class. Lists and dictionaries cannot be stepped through. `holder` may have moved even
// when the result is nullptr, so callers pass a copy of their instance pointer.
const FieldInfo* ClassInfo::FindPath(std::string_view path, void*& holder) const {
  if (const FieldInfo* f = FindField(path)) return f;
  const size_t dot = path.find('.');
  if (dot == std::string_view::npos) return nullptr;
  const FieldInfo* outer = FindField(path.substr(0, dot));
  if (!outer || outer->kind != FieldKind::Record) return nullptr;
  holder = outer->At(holder);
  return outer->record->FindPath(path.substr(dot + 1), holder);
}

const MessageHandler* ClassInfo::FindMethod(std::string_view methodName) const {
  auto it = methods.find(std::string(methodName));
  return it == methods.end() ? nullptr : &it->second;
}

// Compares addresses, which works because the registry keeps one ClassInfo per type. A class
// counts as being itself.
bool ClassInfo::IsA(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base) {
    if (c == &other) return true;
  }
  return false;
}

FieldValue ClassInfo::Get(const void* instance, std::string_view fieldName) const {
  // FindPath needs a non-const pointer to move; the instance itself is only read.
  void* holder = const_cast<void*>(instance);
  const FieldInfo* f = FindPath(fieldName, holder);
  if (!f) throw FieldError(name + " has no field '" + std::string(fieldName) + "'");
  try {
    return f->Read(holder);
  } catch (const FieldError& e) {
    // When the field sits directly in this class, the message already has the full name. For a
    // nested field it names just the last part, so the path is put in front: "movement.gravity:
    // Field 'gravity' ...".
    if (f->name == fieldName) throw;
    throw FieldError(std::string(fieldName) + ": " + e.what());
  }
}

void ClassInfo::Set(void* instance, std::string_view fieldName, const FieldValue& value) const {
  void* holder = instance;
  const FieldInfo* f = FindPath(fieldName, holder);
  if (!f) throw FieldError(name + " has no field '" + std::string(fieldName) + "'");
  try {
    f->Write(holder, value);
  } catch (const FieldError& e) {
    if (f->name == fieldName) throw;
    throw FieldError(std::string(fieldName) + ": " + e.what());
  }
}

FieldValue ClassInfo::Get(Component& component, std::string_view fieldName) const {
  // The component's own class table holds the base fields too, adjusted to its own pointer.
  const ClassInfo& own = component.classInfo();
  // The class this is called on serves as a check of the component's type; the lookup then uses
  // the component's own class, so fields added by a subclass can be reached too.
  if (&own != this && !own.IsA(*this)) throw FieldError(own.name + " is not a " + name);
  return own.Get(own.fromComponent(&component), fieldName);
}

void ClassInfo::Set(Component& component, std::string_view fieldName, const FieldValue& value) const {
  const ClassInfo& own = component.classInfo();
  if (&own != this && !own.IsA(*this)) throw FieldError(own.name + " is not a " + name);
  // The offsets count from the start of the component's own class, which need not be the address
  // of its Component part, so the pointer is converted first.
  own.Set(own.fromComponent(&component), fieldName, value);
}

void ClassInfo::CopyFields(const void* from, void* to) const {
  for (const FieldInfo& f : fields) CopyField(f, from, to);
}

void ClassInfo::RemapReferences(void* instance, const std::function<Object*(Object*)>& remap) const {
  for (const FieldInfo& f : fields) RemapField(f, instance, remap);
}

// ---- the registry -------------------------------------------------------------------------------

TypeRegistry& TypeRegistry::Get() {
  // Built on the first call, so registrations that run during static initialization in other
  // source files find it ready whatever their order.
  static TypeRegistry registry;
  return registry;
}

namespace {
std::string Place(const SourcePlace& where) { return std::string(where.file) + ":" + std::to_string(where.line); }
}  // namespace

// Looks up by C++ type and tells a harmless repeat from a conflict. The same name from the same
// file and line returns the first entry, and the caller then skips describing the class again.
ClassInfo* TypeRegistry::Registered(std::type_index type, const std::string& name, const SourcePlace& where) {
  auto it = byType_.find(type);
  if (it == byType_.end()) return nullptr;
  ClassInfo& existing = *it->second;
  if (existing.name != name) {
    throw std::logic_error("class " + existing.name + " registered a second time, as '" + name + "'");
  }
  if (existing.registeredAt != Place(where)) {
    throw std::logic_error("class " + name + " registered twice: at " + existing.registeredAt + " and at " +
                           Place(where));
  }
  return &existing;
}

// Checks the name alone; callers ask Registered about the type first. The entry is visible to
// lookups before its fields are described, so a failed description has to be undone with Discard.
ClassInfo& TypeRegistry::Add(std::string name, std::type_index type, const SourcePlace& where) {
  if (byName_.count(name)) throw std::logic_error("two classes registered as '" + name + "'");
  auto info = std::make_unique<ClassInfo>();
  info->name = std::move(name);
  info->type = type;
  info->registeredAt = Place(where);
  ClassInfo& ref = *info;
  // Uses `ref.name` because `name` has been moved from. The maps hold plain pointers, which stay
  // valid while `classes_` grows because each ClassInfo has its own allocation.
  byName_[ref.name] = &ref;
  byType_[type] = &ref;
  classes_.push_back(std::move(info));
  return ref;
}

// Finds inheritance that the tables do not know of by creating real components and asking
// `isInstance` about them. Constructors therefore run during registration and have to cope with
// that. Records have no factory and return at once.
void TypeRegistry::CheckBases(const ClassInfo& info) const {
  if (!info.createComponent || !info.isInstance) return;
  auto fail = [](const ClassInfo& derived, const ClassInfo& base) {
    throw std::logic_error("class " + derived.name + " derives from the registered class " + base.name +
                           " but is registered without it as its base (Base<" + base.name +
                           ">()), so the base's fields would drop out of loading, copying and filling");
  };
  // The new class against the classes registered before it...
  const std::unique_ptr<Component> probe = info.createComponent();
  for (const auto& other : classes_) {
    // Skips classes already linked through `base`; for the rest, a positive `isInstance` means the
    // C++ inheritance was not declared.
    if (other.get() == &info || !other->isInstance || info.IsA(*other)) continue;
    if (other->isInstance(probe.get())) fail(info, *other);
  }
  // ...and those classes against the new one, for a subclass registered before its base.
  for (const auto& other : classes_) {
    if (other.get() == &info || !other->createComponent || other->IsA(info)) continue;
    const std::unique_ptr<Component> earlier = other->createComponent();
    if (info.isInstance(earlier.get())) fail(*other, info);
  }
}

void TypeRegistry::Discard(const ClassInfo& info) {
  byName_.erase(info.name);
  byType_.erase(info.type);
  // Comes last because it destroys `info`, whose name and type the two lines above still read. The
  // reference is invalid for the caller afterwards.
  std::erase_if(classes_, [&](const std::unique_ptr<ClassInfo>& c) { return c.get() == &info; });
}

const ClassInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : it->second.get();
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) const {
  const ClassInfo* info = Find(name);
  if (!info || !info->createComponent) return nullptr;
  return info->createComponent();
}

namespace {
// Counts the insertions, deletions and replacements that turn one text into the other, ignoring
// case. One row is enough: before it is overwritten, `row[j]` still holds the result for the
// previous letter of `a`, and `prev` keeps the diagonal value. "cat" against "Cart" gives 1, for
// the inserted r.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t prev = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cur = row[j];
      size_t cost = std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1;
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, prev + cost});
      prev = cur;
    }
  }
  return row[b.size()];
}
}  // namespace

std::vector<std::string> TypeRegistry::Suggest(std::string_view name) const {
  std::vector<std::pair<size_t, std::string>> scored;
  for (auto& c : classes_) {
    size_t d = EditDistance(name, c->name);
    // Allows a third of the name's length, but at least 2: a 5-letter name accepts a distance up
    // to 2, a 12-letter name up to 4.
    if (d <= std::max<size_t>(2, name.size() / 3)) scored.emplace_back(d, c->name);
  }
  // Pairs sort by distance, then alphabetically, so the closest names come first and ties have a
  // fixed order before the list is cut to three.
  std::sort(scored.begin(), scored.end());
  std::vector<std::string> out;
  for (size_t i = 0; i < scored.size() && i < 3; ++i) out.push_back(scored[i].second);
  return out;
}

}  // namespace eng
