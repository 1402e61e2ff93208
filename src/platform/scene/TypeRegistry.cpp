#include "platform/scene/TypeRegistry.h"

#include <algorithm>

#include "platform/scene/Component.h"

namespace eng {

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
  }
  return "?";
}

bool EnumInfo::Find(std::string_view name, int& value) const {
  for (auto& [n, v] : members) {
    if (n == name) {
      value = v;
      return true;
    }
  }
  return false;
}

const std::string* EnumInfo::NameOf(int value) const {
  for (auto& [n, v] : members) {
    if (v == value) return &n;
  }
  return nullptr;
}

FieldKind detail::KindOf(const FieldValue& v) {
  static constexpr FieldKind kinds[] = {FieldKind::Bool,        FieldKind::Int,           FieldKind::Float,
                                        FieldKind::String,      FieldKind::StringList,    FieldKind::IntList,
                                        FieldKind::FloatList,   FieldKind::Vector2,       FieldKind::Vector3,
                                        FieldKind::Vector3List, FieldKind::Color,         FieldKind::Quaternion,
                                        FieldKind::ObjectRef,   FieldKind::ObjectRefList, FieldKind::ComponentRef};
  static_assert(std::size(kinds) == std::variant_size_v<FieldValue>);
  return kinds[v.index()];
}

void detail::ThrowKindMismatch(const std::string& field, FieldKind expected, const FieldValue& got) {
  throw FieldError("Field '" + field + "' expects a " + ToString(expected) + ", got a " + ToString(KindOf(got)));
}

void detail::ThrowEnumValue(const std::string& field, const EnumInfo* info) {
  std::string names;
  for (auto& [n, v] : info->members) names += (names.empty() ? "" : ", ") + n;
  throw FieldError("Field '" + field + "' expects one of " + info->typeName + " {" + names + "}");
}

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const MessageHandler* ClassInfo::FindMethod(std::string_view methodName) const {
  auto it = methods.find(std::string(methodName));
  return it == methods.end() ? nullptr : &it->second;
}

bool ClassInfo::IsA(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base) {
    if (c == &other) return true;
  }
  return false;
}

FieldValue ClassInfo::Get(const void* instance, std::string_view fieldName) const {
  const FieldInfo* f = FindField(fieldName);
  if (!f) throw FieldError(name + " has no field '" + std::string(fieldName) + "'");
  return f->get(instance);
}

void ClassInfo::Set(void* instance, std::string_view fieldName, const FieldValue& value) const {
  const FieldInfo* f = FindField(fieldName);
  if (!f) throw FieldError(name + " has no field '" + std::string(fieldName) + "'");
  f->set(instance, value);
}

FieldValue ClassInfo::Get(Component& component, std::string_view fieldName) const {
  // The component's own class table holds the base fields too, adjusted to its own pointer.
  const ClassInfo& own = component.classInfo();
  if (&own != this && !own.IsA(*this)) throw FieldError(own.name + " is not a " + name);
  return own.Get(own.fromComponent(&component), fieldName);
}

void ClassInfo::Set(Component& component, std::string_view fieldName, const FieldValue& value) const {
  const ClassInfo& own = component.classInfo();
  if (&own != this && !own.IsA(*this)) throw FieldError(own.name + " is not a " + name);
  own.Set(own.fromComponent(&component), fieldName, value);
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

ClassInfo& TypeRegistry::Add(std::string name, std::type_index type) {
  if (byName_.count(name)) throw std::logic_error("two classes registered as '" + name + "'");
  auto info = std::make_unique<ClassInfo>();
  info->name = std::move(name);
  info->type = type;
  ClassInfo& ref = *info;
  byName_[ref.name] = &ref;
  byType_[type] = &ref;
  classes_.push_back(std::move(info));
  return ref;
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
    if (d <= std::max<size_t>(2, name.size() / 3)) scored.emplace_back(d, c->name);
  }
  std::sort(scored.begin(), scored.end());
  std::vector<std::string> out;
  for (size_t i = 0; i < scored.size() && i < 3; ++i) out.push_back(scored[i].second);
  return out;
}

}  // namespace eng
