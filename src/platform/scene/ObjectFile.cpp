/*
 * Turns a parsed JSON tree into objects in two passes. Build walks the tree and makes objects,
 * components and plain field values, while references are queued as pointers into the JSON and the
 * new instances; ResolveRefs writes them once every root exists, and Activate switches the roots
 * on last. BuildObjects runs this in one go, and StepwiseObjectBuild drives the same builder one
 * template or root at a time. The JSON must stay alive and unmoved until the references are
 * resolved. When building or resolving throws, the roots made so far are destroyed before the
 * exception goes on.
 */
#include "platform/scene/ObjectFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace eng {

using nlohmann::json;

// ReadFile can fail in two ways, by an exception, whose text is passed on, or by an empty result;
// both leave here as ObjectFileError, so callers have one type to catch.
json ReadJsonFile(const std::string& path) {
  std::optional<std::string> text;
  try {
    text = ReadFile(path);  // regular files only: a FIFO must not stall the loading
  } catch (const std::exception& e) {
    throw ObjectFileError(e.what());
  }
  if (!text) throw ObjectFileError(path + ": cannot open the file");
  try {
    return ParseJsonText(*text);
  } catch (const JsonTextError& e) {
    throw ObjectFileError(path + ":" + std::to_string(e.Line()) + ":" + std::to_string(e.Column()) + ": " +
                          e.Problem());
  }
}

namespace {

// Objects nest at most this deep in a file (each level walks the builder once more).
constexpr int kMaxChildDepth = 100;

// A JSON number as a 32-bit int: whole and in range, never wrapped.
bool ToInt(const json& j, int& out) {
  // Tested before the signed case because is_number_integer is true for unsigned numbers too:
  // 18446744073709551615 read as a signed 64-bit value would become -1 and pass the range test.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
  } else if (j.is_number_integer()) {
    const std::int64_t v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  } else {
    return false;
  }
  // The value is known to fit by now, so neither conversion changes it. A number written as 3.0 is
  // stored as floating point and has already been refused.
  out = static_cast<int>(j.get<std::int64_t>());
  return true;
}

// A JSON number as a float: finite and in range, never infinite.
bool ToFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // Compared as a double before narrowing, since converting a double beyond float's range is
  // undefined; 1e39 is refused here.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

// ": <number> is outside the range of a <kind>" for the first number in the value (or its elements)
// that ToInt or ToFloat refuse; "" when there is none.
std::string RangeProblem(const json& j, bool integer) {
  if (j.is_array()) {
    for (const json& e : j) {
      std::string problem = RangeProblem(e, integer);
      if (!problem.empty()) return problem;
    }
    return {};
  }
  if (!j.is_number()) return {};
  int i = 0;
  float f = 0;
  // With `integer` set, a fraction such as 2.5 gives no text: it has the wrong type rather than a
  // value out of range, and the caller's "expects a" message already covers that.
  if (integer ? (!j.is_number_integer() || ToInt(j, i)) : ToFloat(j, f)) return {};
  return ": " + j.dump() + " is outside the range of " + (integer ? "an int" : "a float");
}

// Demands exactly n elements. When a later element fails, the earlier ones have already been
// written, so `out` is meaningful only after a true result.
bool ReadFloats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!ToFloat(j[i], out[i])) return false;
  }
  return true;
}

// Takes a hex string of three or four byte pairs, or a list of three or four floats; alpha is
// opaque when left out. `c` is written only on success.
bool ReadColor(const json& j, Color& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // Seven characters give three rounds and leave alpha at 255, nine give four. In "#FF8000" the
    // pairs FF, 80 and 00 become 255, 128 and 0.
    for (size_t k = 0; k < (s.size() - 1) / 2; ++k) {
      try {
        v[k] = static_cast<unsigned>(std::stoul(s.substr(1 + 2 * k, 2), nullptr, 16));
      } catch (...) {
        return false;
      }
    }
    c = Color::FromBytes(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                         static_cast<int>(v[3]));
    return true;
  }
  float f[4] = {1, 1, 1, 1};
  if (j.is_array() && j.size() == 3 && ReadFloats(j, f, 3)) {
    c = {f[0], f[1], f[2], 1.0f};
    return true;
  }
  if (ReadFloats(j, f, 4)) {
    c = {f[0], f[1], f[2], f[3]};
    return true;
  }
  return false;
}

// The length picks the meaning: three numbers are Euler angles, four a quaternion. The quaternion
// is normalized because decimals rounded in a file seldom have length exactly one.
bool ReadRotation(const json& j, Quaternion& q) {
  float f[4];
  if (j.is_array() && j.size() == 3 && ReadFloats(j, f, 3)) {
    q = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  }
  if (ReadFloats(j, f, 4)) {
    q = Quaternion(f[0], f[1], f[2], f[3]).Normalized();
    return true;
  }
  return false;
}

// A curve as its keys: [time, value] or [time, value, in slope, out slope] lists, or objects with
// "time", "value", "inTangent" and "outTangent" (slopes 0 when left out); or the flat list of four
// numbers per key that older files hold.
bool ReadCurve(const json& j, KeyframeCurve& curve) {
  if (!j.is_array()) return false;
  // The first element alone decides between the flat form and the list of keys. An empty list goes
  // on to the loop below and gives a curve without keys.
  if (!j.empty() && j[0].is_number()) {
    // Eight numbers make two keys; six would leave a key incomplete and are refused.
    if (j.size() % 4 != 0) return false;
    std::vector<float> numbers(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!ToFloat(j[i], numbers[i])) return false;
    }
    curve = KeyframeCurve::FromFloats(numbers);
    return true;
  }
  std::vector<Keyframe> keys;
  for (const json& k : j) {
    Keyframe key;
    if (k.is_array()) {
      float f[4] = {0, 0, 0, 0};
      // Must come before ReadFloats, which writes as many floats as it is told to: a key of five
      // would run past the end of `f`. A key of two, such as [1, 5], keeps both slopes at 0.
      if (k.size() != 2 && k.size() != 4) return false;
      if (!ReadFloats(k, f, k.size())) return false;
      key = {f[0], f[1], f[2], f[3]};
    } else if (k.is_object()) {
      // `slots` and `names` run in parallel: the index of the name found picks the member to fill,
      // so "inTangent" at index 2 writes key.inTangent. Their order must stay the same.
      float* slots[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
      const char* names[] = {"time", "value", "inTangent", "outTangent"};
      for (auto it = k.begin(); it != k.end(); ++it) {
        auto at = std::find(std::begin(names), std::end(names), it.key());
        if (at == std::end(names) || !ToFloat(*it, *slots[at - std::begin(names)])) return false;
      }
      if (!k.contains("time") || !k.contains("value")) return false;
    } else {
      return false;
    }
    keys.push_back(key);
  }
  curve = KeyframeCurve(std::move(keys));
  return true;
}

// These kinds hold paths to objects that may come later in the file, so Load queues them instead
// of converting them.
bool IsReference(FieldKind kind) {
  return kind == FieldKind::ObjectRef || kind == FieldKind::ObjectRefList || kind == FieldKind::ComponentRef ||
         kind == FieldKind::ComponentRefList;
}

}  // namespace

// The state of one build. It keeps references to the engine and the options, which must outlive
// it, and both of its creators initialise the members by position, so a new member belongs after
// the existing ones.
struct ObjectFileBuilder {
  Engine& engine;
  const ObjectFileOptions& options;
  // Nothing but the two strings is copied: `holder` must keep its address and `value` must stay in
  // the JSON document until ResolveRefs has run.
  struct PendingRef {
    void* holder;  // the instance (component, nested record or element) that holds the field
    const FieldInfo* field;
    const json* value;
    std::string where;
    std::string name;  // the field as the file names it, "Class.record.field"
  };
  std::vector<PendingRef> refs;
  // `roots` and `rootActive` are parallel: rootActive[i] is the state that roots[i] takes in
  // Activate, held here while the object itself stays inactive.
  std::vector<GameObject*> roots;
  std::vector<bool> rootActive;
  bool outsideScene = false;  // roots wait outside any scene until Activate
  int childDepth = 0;         // levels of "children" open at the object being built

  // It never returns, so code after a failed check can go on to use the pointer or iterator it
  // tested. `where` is the path of names down to the object, such as "Player/Gun".
  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    throw ObjectFileError(options.fileName + ": object '" + where + "': " + message);
  }

  // Converts a JSON value to a field value; references are resolved after the whole file is built.
  bool Convert(const FieldInfo& f, const json& j, FieldValue& out) {
    // A value of the wrong shape or range gives false rather than an exception, because only Load
    // knows the field's full name for the message. `out` is set only on success.
    switch (f.kind) {
      case FieldKind::Bool:
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
      case FieldKind::Int: {
        int v = 0;
        if (!ToInt(j, v)) return false;
        out = v;
        return true;
      }
      case FieldKind::Float: {
        float v = 0;
        if (!ToFloat(j, v)) return false;
        out = v;
        return true;
      }
      case FieldKind::String:
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
      case FieldKind::StringList: {
        if (!j.is_array()) return false;
        std::vector<std::string> v;
        for (auto& e : j) {
          if (!e.is_string()) return false;
          v.push_back(e.get<std::string>());
        }
        out = std::move(v);
        return true;
      }
      case FieldKind::IntList: {
        if (!j.is_array()) return false;
        std::vector<int> v;
        for (auto& e : j) {
          int element = 0;
          if (!ToInt(e, element)) return false;
          v.push_back(element);
        }
        out = std::move(v);
        return true;
      }
      case FieldKind::FloatList: {
        if (!j.is_array()) return false;
        std::vector<float> v;
        for (auto& e : j) {
          float element = 0;
          if (!ToFloat(e, element)) return false;
          v.push_back(element);
        }
        out = std::move(v);
        return true;
      }
      case FieldKind::Vector2: {
        float f2[2];
        if (!ReadFloats(j, f2, 2)) return false;
        out = Vector2(f2[0], f2[1]);
        return true;
      }
      case FieldKind::Vector3: {
        float f3[3];
        if (!ReadFloats(j, f3, 3)) return false;
        out = Vector3(f3[0], f3[1], f3[2]);
        return true;
      }
      case FieldKind::Vector3List: {
        if (!j.is_array()) return false;
        std::vector<Vector3> v;
        for (auto& e : j) {
          float f3[3];
          if (!ReadFloats(e, f3, 3)) return false;
          v.emplace_back(f3[0], f3[1], f3[2]);
        }
        out = std::move(v);
        return true;
      }
      case FieldKind::Color: {
        Color c;
        if (!ReadColor(j, c)) return false;
        out = c;
        return true;
      }
      case FieldKind::Quaternion: {
        Quaternion q;
        if (!ReadRotation(j, q)) return false;
        out = q;
        return true;
      }
      case FieldKind::Curve: {
        KeyframeCurve curve;
        if (!ReadCurve(j, curve)) return false;
        out = std::move(curve);
        return true;
      }
      // A name goes on as text and a number as an int; neither is compared with the enumeration's
      // members here.
      case FieldKind::Enum:
        if (j.is_string()) {
          out = j.get<std::string>();
          return true;
        }
        if (j.is_number_integer()) {
          int v = 0;
          if (!ToInt(j, v)) return false;
          out = v;
          return true;
        }
        return false;
      case FieldKind::ObjectRef:
      case FieldKind::ObjectRefList:
      case FieldKind::ComponentRef:
      case FieldKind::ComponentRefList:
      case FieldKind::Record:
      case FieldKind::RecordList:
      case FieldKind::Dictionary: return false;  // handled by the caller
    }
    return false;
  }

  // Loads one value into a field of `holder`; references wait until the whole file is built.
  void Load(const FieldInfo& f, void* holder, const json& j, const std::string& name, const std::string& where) {
    if (IsReference(f.kind)) {
      // A null reference is not queued, so the field keeps the value it already has, which in a
      // cloned object may come from the template.
      if (!j.is_null()) refs.push_back({holder, &f, &j, where, name});
      return;
    }
    switch (f.kind) {
      case FieldKind::Record: {
        if (!j.is_object()) Fail(where, name + " expects a record (an object of fields), got " + j.dump());
        // `name` grows with each level while `where` stays, since it is still the same object:
        // "ratio" inside "gearbox" of a Car is reported as "Car.gearbox.ratio". Fields the record
        // leaves out are not touched.
        LoadFields(*f.record, f.At(holder), j, name, where);
        return;
      }
      case FieldKind::RecordList: {
        if (!j.is_array()) Fail(where, name + " expects a list of records, got " + j.dump());
        void* list = f.At(holder);
        // Resized once, before any element is loaded: a reference inside an element queues that
        // element's address, and growing the list later could move it.
        f.container->resize(list, j.size());
        for (size_t i = 0; i < j.size(); ++i) {
          Load(*f.element, f.container->at(list, i), j[i], name + "[" + std::to_string(i) + "]", where);
        }
        return;
      }
      case FieldKind::Dictionary: {
        if (!j.is_object()) Fail(where, name + " expects a dictionary (an object), got " + j.dump());
        void* dictionary = f.At(holder);
        // The file's entries replace the dictionary instead of merging into it, so entries that
        // came with a cloned template do not linger.
        f.container->clear(dictionary);
        for (auto it = j.begin(); it != j.end(); ++it) {
          // A reference inside a value queues the address that insert returns, so inserting
          // further keys must not move the values already there.
          Load(*f.element, f.container->insert(dictionary, it.key()), *it, name + "[\"" + it.key() + "\"]", where);
        }
        return;
      }
      default: break;
    }
    FieldValue value;
    if (!Convert(f, j, value)) {
      // Picks the range test that matches the field: 3000000000 is refused for an int field, and
      // the message then ends with "is outside the range of an int".
      const bool integer = f.kind == FieldKind::Int || f.kind == FieldKind::IntList || f.kind == FieldKind::Enum;
      Fail(where, name + " expects a " + ToString(f.kind) + ", got " + j.dump() + RangeProblem(j, integer));
    }
    // Write can still refuse a value of the right shape. Its error is thrown again through Fail so
    // that the message gains the file, the object and the field.
    try {
      f.Write(holder, value);
    } catch (const FieldError& e) {
      Fail(where, name + ": " + e.what());
    }
  }

  // The fields of a component or record by name, or by path into its nested records ("movement.gravity").
  void LoadFields(const ClassInfo& info, void* instance, const json& j, const std::string& name,
                  const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Set afresh for each key because FindPath may move it: for "movement.gravity" it ends at
      // the nested record, which is the instance Load has to write to.
      void* holder = instance;
      const FieldInfo* f = info.FindPath(it.key(), holder);
      if (!f) Fail(where, "unknown field '" + it.key() + "' of " + name);
      Load(*f, holder, *it, name + "." + it.key(), where);
    }
  }

  void ApplyComponent(GameObject& go, const json& jc, const std::string& where) {
    if (!jc.is_object()) Fail(where, "a component must be a JSON object");
    // Looked up ahead of the loop because no field can be resolved before the class is known, and
    // the JSON library sorts keys by name, so "enabled" would come before "type".
    auto type = jc.find("type");
    if (type == jc.end() || !type->is_string()) Fail(where, "a component without a \"type\"");
    std::string typeName = type->get<std::string>();
    Component* component = nullptr;
    try {
      component = &go.AddComponent(typeName);
    } catch (const FieldError& e) {
      Fail(where, e.what());
    }
    const ClassInfo& info = component->classInfo();
    // Field access starts from the class's own instance pointer, which need not be the same
    // address as its Component base.
    void* instance = info.fromComponent(component);
    for (auto it = jc.begin(); it != jc.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      // "type" and "enabled" are taken before the field look-up, so a component class cannot have
      // fields of these names set from a file.
      if (key == "enabled") {
        if (!it->is_boolean()) Fail(where, typeName + ".enabled must be true or false");
        component->enabled_ = it->get<bool>();
        continue;
      }
      void* holder = instance;
      const FieldInfo* f = info.FindPath(key, holder);
      if (!f) Fail(where, "unknown field '" + key + "' of " + typeName);
      Load(*f, holder, *it, typeName + "." + key, where);
    }
  }

  // Whatever the order in the file, the object's own settings come first, then its components,
  // then its children. Keys that are left out change nothing, so a clone keeps what its template
  // gave it.
  void ApplyObject(GameObject& go, const json& jo, const std::string& where, bool isRoot) {
    for (auto it = jo.begin(); it != jo.end(); ++it) {
      const std::string& key = it.key();
      const json& v = *it;
      // "name" and "template" were used by Build, and the two lists are handled below the loop. A
      // key not known here ends in an error, so a misspelt one is not lost silently.
      if (key == "name" || key == "template" || key == "components" || key == "children") continue;
      if (key == "tag") {
        if (!v.is_string()) Fail(where, "\"tag\" must be a string");
        go.SetTag(v.get<std::string>());
      } else if (key == "layer") {
        // -1 stands for "no layer", so that a wrong type and a number too big for an int both end
        // in the range test below: 5000000000 is reported as an unknown layer.
        int layer = -1;
        if (v.is_number_integer() && !ToInt(v, layer)) layer = -1;
        if (v.is_string()) layer = Layers::NameToLayer(v.get<std::string>());
        if (layer < 0 || layer > 31) Fail(where, "unknown layer " + v.dump());
        go.layer_ = layer;
      } else if (key == "active") {
        if (!v.is_boolean()) Fail(where, "\"active\" must be true or false");
        // A root's flag is only noted, because the root has to stay inactive until Activate. The
        // last entry is this root's: Build adds it just before calling here, and children add
        // none.
        if (isRoot) {
          rootActive.back() = v.get<bool>();
        } else {
          go.activeSelf_ = v.get<bool>();
        }
      } else if (key == "position") {
        float f[3];
        if (!ReadFloats(v, f, 3)) Fail(where, "\"position\" must be [x, y, z]" + RangeProblem(v, false));
        go.transform_.SetLocalPosition({f[0], f[1], f[2]});
      } else if (key == "rotation") {
        Quaternion q;
        if (!ReadRotation(v, q))
          Fail(where,
               "\"rotation\" must be Euler angles [x, y, z] or a quaternion [x, y, z, w]" + RangeProblem(v, false));
        go.transform_.SetLocalRotation(q);
      } else if (key == "scale") {
        float f[3];
        if (!ReadFloats(v, f, 3)) Fail(where, "\"scale\" must be [x, y, z]" + RangeProblem(v, false));
        go.transform_.SetLocalScale({f[0], f[1], f[2]});
      } else {
        Fail(where, "unknown key \"" + key + "\"");
      }
    }
    if (auto comps = jo.find("components"); comps != jo.end()) {
      if (!comps->is_array()) Fail(where, "\"components\" must be a list");
      for (auto& jc : *comps) ApplyComponent(go, jc, where);
    }
    if (auto children = jo.find("children"); children != jo.end()) {
      if (!children->is_array()) Fail(where, "\"children\" must be a list");
      // Each level of children is one more turn through the builder; a hostile file must not be able to
      // exhaust the stack.
      if (++childDepth > kMaxChildDepth) {
        // The hundredth level still passes and the next one fails. A template loaded on the way
        // has its own builder and so its own count.
        Fail(where, "\"children\" nest deeper than " + std::to_string(kMaxChildDepth) + " levels");
      }
      for (auto& jchild : *children) Build(jchild, &go.transform_, where + "/", false);
      // Skipped when a child throws, which does no harm because the whole build is then given up
      // and this builder makes no more objects.
      --childDepth;
    }
  }

  // Makes one object and, through ApplyObject, everything below it. Until the name is known,
  // errors show "?" in its place.
  GameObject& Build(const json& jo, Transform* parent, const std::string& prefix, bool isRoot) {
    if (!jo.is_object()) Fail(prefix + "?", "an object must be a JSON object");
    std::string name = "GameObject";
    if (auto n = jo.find("name"); n != jo.end()) {
      if (!n->is_string()) Fail(prefix + "?", "\"name\" must be a string");
      name = n->get<std::string>();
    }
    std::string where = prefix + name;
    GameObject* go = nullptr;
    if (auto t = jo.find("template"); t != jo.end()) {
      if (!t->is_string()) Fail(where, "\"template\" must be a resource path");
      // May run a whole nested build for the template's file, with its own builder, so the lists
      // here are not disturbed. The prototype stays with the resource cache; only a clone of it is
      // used.
      GameObject* proto = engine.resources().LoadTemplate(t->get<std::string>());
      if (!proto) Fail(where, "no template '" + t->get<std::string>() + "'");
      go = &engine.CloneInactive(*proto, parent);
      // Without a "name" the clone keeps the template's name, which the default "GameObject" must
      // not replace.
      if (jo.contains("name")) go->SetName(name);
      // The flag a prototype should have once cloned is kept in templateActive_. A child takes it
      // at once, a root through rootActive below, and an "active" key in the file overrides
      // either.
      if (!isRoot) go->activeSelf_ = go->templateActive_;
    } else {
      go = &engine.NewObject(name, parent, isRoot && options.asTemplate);
      // An object made under active surroundings starts out active. It is switched off before
      // components are added, so that none of them comes alive with half its fields loaded.
      if (isRoot && go->activeInHierarchy_) {
        go->activeSelf_ = false;  // activated once the whole file is built
        engine.RefreshActivity(*go);
      }
    }
    if (isRoot) {
      if (outsideScene) engine.RemoveRoot(*go);
      // Registered before ApplyObject, which may throw: clean-up works from this list, and a
      // half-built root missing from it would be left behind.
      roots.push_back(go);
      rootActive.push_back(jo.contains("template") ? go->templateActive_ : true);
    }
    ApplyObject(*go, jo, where, isRoot);
    return *go;
  }

  // For "Mission3/Units", "Mission3" is matched against this file's roots and "Units" is searched
  // for below the match. Roots may share a name: if the rest of the path is not under one, the
  // next is tried, and the first hit in file order wins. Never returns null.
  GameObject* ResolvePath(const std::string& path, const std::string& where) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* root : roots) {
      if (root->name_ != first) continue;
      if (slash == std::string::npos) return root;
      if (Transform* t = root->transform_.Find(std::string_view(path).substr(slash + 1))) return &t->gameObject();
    }
    Fail(where, "no object at path '" + path + "' in this file");
  }

  // Templates keep their roots' flags for the clones; scene roots come alive now, in file order.
  void Activate() {
    for (size_t i = 0; i < roots.size(); ++i) {
      GameObject* go = roots[i];
      // Has to come before the refresh, so that the root already belongs to a scene when its
      // lifecycle begins.
      if (outsideScene) engine.AddRoot(*go);
      go->activeSelf_ = rootActive[i];
      if (options.asTemplate) {
        // Build reads this flag when it clones the template. No refresh follows, so the prototype
        // itself is not brought to life.
        go->templateActive_ = rootActive[i];
      } else {
        engine.RefreshActivity(*go);
      }
    }
  }

  // The component of the field's class on the object at a path.
  Component* ResolveComponent(const FieldInfo& f, const std::string& path, const PendingRef& r) {
    GameObject* target = ResolvePath(path, r.where);
    Component* c = f.FindComponent(*target);
    if (!c) Fail(r.where, r.name + ": object '" + path + "' has no component of the needed class");
    return c;
  }

  // Runs after every root is built, which lets a reference point to an object further down the
  // file, and before Activate, so that components find their references set when they start.
  void ResolveRefs() {
    for (PendingRef& r : refs) {
      const json& v = *r.value;
      const FieldInfo& f = *r.field;
      FieldValue value;
      if (f.kind == FieldKind::ObjectRefList || f.kind == FieldKind::ComponentRefList) {
        if (!v.is_array()) Fail(r.where, r.name + " expects a list of object paths");
        std::vector<Handle<GameObject>> objects;
        std::vector<Handle<Component>> components;
        for (auto& e : v) {
          if (!e.is_null() && !e.is_string()) Fail(r.where, r.name + " expects a list of object paths");
          // A null entry keeps its place as an empty handle: ["A", null, "B"] gives three entries,
          // and the positions still match the file.
          const std::string path = e.is_null() ? "" : e.get<std::string>();
          if (f.kind == FieldKind::ObjectRefList) {
            objects.emplace_back(e.is_null() ? nullptr : ResolvePath(path, r.where));
          } else {
            // The class to look for is on the element's description, as `f` itself describes the
            // whole list.
            components.emplace_back(e.is_null() ? nullptr : ResolveComponent(*f.element, path, r));
          }
        }
        if (f.kind == FieldKind::ObjectRefList) {
          value = std::move(objects);
        } else {
          value = std::move(components);
        }
      } else {
        // A lone null never arrives here, since Load does not queue it.
        if (!v.is_string()) Fail(r.where, r.name + " expects an object path");
        if (f.kind == FieldKind::ObjectRef) {
          value = Handle<GameObject>(ResolvePath(v.get<std::string>(), r.where));
        } else {
          value = Handle<Component>(ResolveComponent(f, v.get<std::string>(), r));
        }
      }
      try {
        f.Write(r.holder, value);
      } catch (const FieldError& e) {
        Fail(r.where, r.name + ": " + e.what());
      }
    }
  }
};

std::vector<GameObject*> BuildObjects(Engine& engine, const json& file, const ObjectFileOptions& options) {
  ObjectFileBuilder builder{engine, options, {}, {}, {}, false};
  // On a value that is not an object, find gives end() instead of throwing, so it can come before
  // the type test.
  auto objects = file.find("objects");
  if (!file.is_object() || objects == file.end() || !objects->is_array()) {
    throw ObjectFileError(options.fileName + ": expected an object with a list \"objects\"");
  }
  try {
    for (auto& jo : *objects) builder.Build(jo, options.parent, "", true);
    builder.ResolveRefs();
  } catch (...) {
    // Catches everything, not just ObjectFileError, so that an exception from the engine leaves no
    // stray roots either.
    for (GameObject* go : builder.roots) engine.DestroyImmediate(*go);
    throw;
  }
  builder.Activate();
  return builder.roots;
}

namespace {

// Lists each path once, in the order first met, so a lamp used by ten objects costs one step.
// Malformed parts are passed over without a word because Build reports them together with the
// object's name.
void CollectTemplates(const json& object, std::vector<std::string>& out) {
  if (!object.is_object()) return;
  if (auto t = object.find("template"); t != object.end() && t->is_string()) {
    const std::string path = t->get<std::string>();
    if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
  }
  if (auto children = object.find("children"); children != object.end() && children->is_array()) {
    for (const json& child : *children) CollectTemplates(child, out);
  }
}

}  // namespace

// Only plans the work: it lists the templates and the root entries, and makes no objects yet.
StepwiseObjectBuild::StepwiseObjectBuild(Engine& engine, const json& file, ObjectFileOptions options)
    : engine_(engine), options_(std::move(options)) {
  auto objects = file.find("objects");
  if (!file.is_object() || objects == file.end() || !objects->is_array()) {
    throw ObjectFileError(options_.fileName + ": expected an object with a list \"objects\"");
  }
  for (const json& jo : *objects) {
    CollectTemplates(jo, templates_);
    rootFiles_.push_back(&jo);
  }
  // Gets the member options_ and not the parameter, which has been moved from and ends with this
  // constructor, while the builder keeps a reference. The final `true` keeps roots out of the
  // scene until Activate.
  builder_.reset(new ObjectFileBuilder{engine_, options_, {}, {}, {}, true});
}

// Defined here, where ObjectFileBuilder is complete, because unique_ptr needs the full type to
// delete it.
StepwiseObjectBuild::~StepwiseObjectBuild() = default;

void StepwiseObjectBuild::Step() {
  if (built()) return;
  // Templates come first, then roots: with two templates and three roots, step 3 builds
  // rootFiles_[1].
  const size_t step = static_cast<size_t>(stepsDone_);
  try {
    if (step < templates_.size()) {
      // Loaded into the cache; a missing one is reported by the object that names it.
      engine_.resources().LoadTemplate(templates_[step]);
    } else {
      builder_->Build(*rootFiles_[step - templates_.size()], options_.parent, "", true);
    }
  } catch (...) {
    // Also marks all steps as done, so a further Step after the exception does nothing.
    Abandon();
    throw;
  }
  ++stepsDone_;
}

std::vector<GameObject*> StepwiseObjectBuild::Finish() {
  while (!built()) Step();
  try {
    builder_->ResolveRefs();
  } catch (...) {
    Abandon();
    throw;
  }
  builder_->Activate();
  // The roots now belong to the caller; with the builder's list empty, a later Abandon cannot
  // destroy them.
  std::vector<GameObject*> roots = std::move(builder_->roots);
  builder_->roots.clear();
  return roots;
}

// The queued references go together with the objects because they point into them. Setting the
// step count to its end makes built() true, so a Finish after this returns an empty list.
void StepwiseObjectBuild::Abandon() {
  for (GameObject* go : builder_->roots) engine_.DestroyImmediate(*go);
  builder_->roots.clear();
  builder_->rootActive.clear();
  builder_->refs.clear();
  stepsDone_ = stepCount();
}

}  // namespace eng
