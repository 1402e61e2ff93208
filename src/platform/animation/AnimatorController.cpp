/*
 * Turns a JSON controller document into an immutable AnimatorController and keeps loaded ones in a
 * process-wide cache. Load resolves a resource path and consults the cache; on a miss, LoadFile
 * reads the file and Parse hands the document to ControllerParser, which fills a fresh controller.
 * Parameters are read before layers, and a layer's states before its transitions, because names
 * are turned into indices as they are met. Every rule the parser checks ends in an
 * AnimatorControllerError on failure, so a half-built controller is never returned or cached.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/base/JsonText.h"

#include "platform/scene/ObjectFile.h"
#include "platform/scene/Resources.h"

namespace eng {

using nlohmann::json;

// Gives the spelling used in controller files, so error messages match what the author typed. The
// "?" is reached only by a value outside the enumerators.
const char* ToString(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

// Depends on the exact bytes of the name, so case matters. The multiplication wraps in unsigned
// arithmetic, and the final cast can give a negative int: an empty name yields -2128831035.
// Compare results for equality only.
int AnimatorStringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    // Without the cast, bytes above 127 would sign-extend where char is signed, and the same
    // non-ASCII name would hash differently across platforms.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Exact, case-sensitive search, with -1 for no match. The parser also calls it on a layer still
// being filled, where it sees only the states added so far; the duplicate check relies on that.
int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

// The map's transparent comparator lets the string_view be looked up without building a
// std::string. The result indexes parameters(), or is -1.
int AnimatorController::FindParameter(std::string_view name) const {
  auto it = parameterIndex_.find(name);
  return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindLayer(std::string_view name) const {
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Holds references to the file name and the controller, so both must outlive it. It writes the
// controller's private members as a friend, and its steps must run in the order Parameters, then
// Layers.
struct ControllerParser {
  const std::string& file;
  AnimatorController& out;

  // Never returns, which lets callers use a value right after the check that guards it. An empty
  // `where` marks a fault of the whole document and drops the middle part: "x.json: missing
  // 'layers'" against "x.json: layer 'Base': declared twice".
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw AnimatorControllerError(file + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // Also establishes that the value is an object, so elements not checked beforehand must pass
  // through here before their fields are read.
  void CheckKeys(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) const {
    if (!obj.is_object()) Fail(where, "expected an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
      if (!known) Fail(where, "unknown key '" + it.key() + "'");
    }
  }

  // The fallback applies only when the key is absent. A key that is present with another type,
  // null included, is an error even when the field is optional.
  std::string String(const json& obj, const char* key, const std::string& where, bool required = true,
                     const std::string& fallback = {}) const {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Fail(where, std::string("missing '") + key + "'");
      return fallback;
    }
    if (!it->is_string()) Fail(where, std::string("'") + key + "' must be a string");
    return it->get<std::string>();
  }

  float Number(const json& obj, const char* key, const std::string& where, float fallback) const {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) Fail(where, std::string("'") + key + "' must be a number");
    const double v = it->get<double>();
    // The range is tested on the double because converting one beyond the float range is
    // undefined. 1e39, for instance, is refused, as the largest float is about 3.4e38.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
      Fail(where, std::string("'") + key + "' must be finite and within the range of a float, not " + it->dump());
    }
    return static_cast<float>(v);
  }

  // A whole number within the range of an int, never wrapped.
  int WholeNumber(const json& value, const char* key, const std::string& where) const {
    // The JSON library keeps unsigned and signed integers apart, so each is compared in its own
    // type. 3000000000 is compared as unsigned with 2147483647 and refused, with no wrap to a
    // negative int on the way.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    // Tested before `fits`, which is also false for fractions: 2.5 and even 2.0 are reported as
    // not whole rather than as out of range.
    if (!value.is_number_integer()) Fail(where, std::string("'") + key + "' must be a whole number");
    if (!fits) Fail(where, std::string("'") + key + "' is outside the range of an int: " + value.dump());
    return static_cast<int>(value.get<std::int64_t>());
  }

  bool Bool(const json& obj, const char* key, const std::string& where, bool fallback) const {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) Fail(where, std::string("'") + key + "' must be true or false");
    return it->get<bool>();
  }

  // Returns a reference into the document, or to a shared empty array when the key is absent, so
  // callers can loop without a null check. The static gives that empty array a lifetime beyond the
  // call.
  const json& Array(const json& obj, const char* key, const std::string& where) const {
    static const json empty = json::array();
    auto it = obj.find(key);
    if (it == obj.end()) return empty;
    if (!it->is_array()) Fail(where, std::string("'") + key + "' must be a list");
    return *it;
  }

  void Parameters(const json& root) {
    const json& list = Array(root, "parameters", "");
    for (size_t i = 0; i < list.size(); ++i) {
      const json& p = list[i];
      std::string where = "parameter " + std::to_string(i + 1);
      // The name is read before CheckKeys so that later messages can quote it. This test comes
      // first, or a non-object would be reported as lacking a name.
      if (!p.is_object()) Fail(where, "expected an object");
      AnimatorParameter param;
      param.name = String(p, "name", where);
      where = "parameter '" + param.name + "'";
      CheckKeys(p, where, {"name", "type", "default"});
      std::string type = String(p, "type", where);
      if (type == "float")
        param.type = AnimatorParameterType::Float;
      else if (type == "int")
        param.type = AnimatorParameterType::Int;
      else if (type == "bool")
        param.type = AnimatorParameterType::Bool;
      else if (type == "trigger")
        param.type = AnimatorParameterType::Trigger;
      else
        Fail(where, "type '" + type + "' is not float, int, bool or trigger");
      // Only the default field matching the type is filled; the others keep their zero values. The
      // guard is also needed because operator[] on a const object requires the key to exist.
      if (p.contains("default")) {
        const json& d = p["default"];
        switch (param.type) {
          case AnimatorParameterType::Float: param.defaultFloat = Number(p, "default", where, 0.0f); break;
          case AnimatorParameterType::Int: param.defaultInt = WholeNumber(d, "default", where); break;
          case AnimatorParameterType::Bool:
          case AnimatorParameterType::Trigger: param.defaultBool = Bool(p, "default", where, false); break;
        }
      }
      if (out.parameterIndex_.count(param.name)) Fail(where, "declared twice");
      // The index is the list size before the push, so the first parameter gets 0 and map and
      // vector stay in step. The name must be copied into the map before `param` is moved from.
      out.parameterIndex_.emplace(param.name, static_cast<int>(out.parameters_.size()));
      out.parameters_.push_back(std::move(param));
    }
  }

  // Resolves the parameter by name, so all parameters must already be registered. Mode and
  // parameter type are checked together, and a mismatch is an error here rather than a condition
  // that misbehaves in play.
  AnimatorCondition Condition(const json& c, const std::string& where) const {
    CheckKeys(c, where, {"parameter", "mode", "threshold"});
    AnimatorCondition cond;
    std::string name = String(c, "parameter", where);
    cond.parameter = out.FindParameter(name);
    if (cond.parameter < 0) Fail(where, "no parameter named '" + name + "'");
    AnimatorParameterType type = out.parameters_[cond.parameter].type;
    std::string mode = String(c, "mode", where);
    bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    // Each branch sets the mode and whether it suits the type. "true" and "trigger" both become
    // If, so a trigger may be written either way, while "false" is accepted for bools alone and
    // the equality modes for ints alone.
    bool fits = false;
    if (mode == "greater")
      cond.mode = AnimatorConditionMode::Greater, fits = numeric;
    else if (mode == "less")
      cond.mode = AnimatorConditionMode::Less, fits = numeric;
    else if (mode == "equals")
      cond.mode = AnimatorConditionMode::Equals, fits = type == AnimatorParameterType::Int;
    else if (mode == "notEqual")
      cond.mode = AnimatorConditionMode::NotEqual, fits = type == AnimatorParameterType::Int;
    else if (mode == "true")
      cond.mode = AnimatorConditionMode::If, fits = flag;
    else if (mode == "false")
      cond.mode = AnimatorConditionMode::IfNot, fits = type == AnimatorParameterType::Bool;
    else if (mode == "trigger")
      cond.mode = AnimatorConditionMode::If, fits = type == AnimatorParameterType::Trigger;
    else
      Fail(where, "mode '" + mode + "' is not greater, less, equals, notEqual, true, false or trigger");
    if (!fits) Fail(where, "mode '" + mode + "' does not apply to " + ToString(type) + " parameter '" + name + "'");
    // A numeric condition must state its threshold, since a silent 0 would be a plausible but
    // unintended limit. For bools and triggers the key is not read and the threshold stays 0.
    if (numeric) {
      if (!c.contains("threshold")) Fail(where, "missing 'threshold'");
      cond.threshold = Number(c, "threshold", where, 0.0f);
    }
    return cond;
  }

  // The layer must already hold all its states, because the destination is stored as an index into
  // them. Destinations therefore cannot cross layers.
  AnimatorTransition Transition(const json& t, const AnimatorLayer& layer, const std::string& where,
                                bool fromAnyState) const {
    CheckKeys(t, where, {"to", "duration", "exitTime", "offset", "canTransitionToSelf", "conditions"});
    AnimatorTransition tr;
    std::string to = String(t, "to", where);
    tr.destination = layer.FindState(to);
    if (tr.destination < 0) Fail(where, "no state named '" + to + "' in layer '" + layer.name + "'");
    std::string at = where + " (to '" + to + "')";
    tr.duration = Number(t, "duration", at, 0.0f);
    if (tr.duration < 0) Fail(at, "'duration' must not be negative");
    // Presence is kept apart from the value because an exit time of 0 is valid and differs from
    // having none. Values above 1 pass too, as normalised time goes on counting over loops.
    tr.hasExitTime = t.contains("exitTime");
    tr.exitTime = Number(t, "exitTime", at, 0.0f);
    if (tr.exitTime < 0) Fail(at, "'exitTime' must not be negative");
    tr.offset = Number(t, "offset", at, 0.0f);
    tr.canTransitionToSelf = Bool(t, "canTransitionToSelf", at, false);
    if (tr.canTransitionToSelf && !fromAnyState) Fail(at, "'canTransitionToSelf' belongs to any-state transitions");
    const json& conds = Array(t, "conditions", at);
    for (size_t i = 0; i < conds.size(); ++i) {
      tr.conditions.push_back(Condition(conds[i], at + ", condition " + std::to_string(i + 1)));
    }
    // With neither conditions nor an exit time, nothing would say when to leave the state.
    // Any-state transitions are held to more: an exit time alone does not suffice for them.
    if (tr.conditions.empty() && !tr.hasExitTime) Fail(at, "a transition needs conditions or an exit time");
    if (fromAnyState && tr.conditions.empty()) Fail(at, "an any-state transition needs conditions");
    return tr;
  }

  AnimationEvent Event(const json& e, const AnimatorState& state, const std::string& where) const {
    CheckKeys(e, where, {"time", "function", "string", "float", "int"});
    AnimationEvent ev;
    ev.function = String(e, "function", where);
    if (ev.function.empty()) Fail(where, "'function' is empty");
    if (!e.contains("time")) Fail(where, "missing 'time'");
    ev.time = Number(e, "time", where, 0.0f);
    // Needs the state's length to be set already. Both ends are allowed: in a 1 s clip an event at
    // 1.0 passes and one at 1.01 is refused.
    if (ev.time < 0 || ev.time > state.length) {
      Fail(where,
           "time " + std::to_string(ev.time) + " lies outside the clip (0 to " + std::to_string(state.length) + " s)");
    }
    // Counts the argument keys present. A second one overwrites the first, but the check below
    // then rejects the event, so an accepted event has its single argument or the default one.
    int args = 0;
    if (e.contains("string")) ev.argument = String(e, "string", where), ++args;
    if (e.contains("float")) ev.argument = Number(e, "float", where, 0.0f), ++args;
    if (e.contains("int")) {
      ev.argument = WholeNumber(e["int"], "int", where);
      ++args;
    }
    if (args > 1) Fail(where, "an event takes one argument at most");
    return ev;
  }

  void Layers(const json& root) {
    // Array treats an absent key as an empty list, so this separate test is what tells a missing
    // "layers" from an empty one.
    if (!root.contains("layers")) Fail("", "missing 'layers'");
    const json& list = Array(root, "layers", "");
    if (list.empty()) Fail("", "a controller needs at least one layer");
    for (size_t li = 0; li < list.size(); ++li) {
      const json& l = list[li];
      std::string where = "layer " + std::to_string(li + 1);
      if (!l.is_object()) Fail(where, "expected an object");
      AnimatorLayer layer;
      layer.name = String(l, "name", where);
      where = "layer '" + layer.name + "'";
      CheckKeys(l, where, {"name", "weight", "defaultState", "mask", "states", "anyState"});
      // The layer is added only at the end of the loop, so the search covers earlier layers and
      // cannot match the layer itself.
      if (out.FindLayer(layer.name) >= 0) Fail(where, "declared twice");
      layer.defaultWeight = Number(l, "weight", where, 1.0f);
      if (layer.defaultWeight < 0 || layer.defaultWeight > 1) Fail(where, "'weight' must lie between 0 and 1");
      for (const json& m : Array(l, "mask", where)) {
        if (!m.is_string()) Fail(where, "'mask' must list names");
        layer.mask.push_back(m.get<std::string>());
      }
      const json& states = Array(l, "states", where);
      if (states.empty()) Fail(where, "a layer needs at least one state");
      // Names first, so transitions may point forward.
      for (size_t si = 0; si < states.size(); ++si) {
        const json& s = states[si];
        std::string sw = where + ", state " + std::to_string(si + 1);
        if (!s.is_object()) Fail(sw, "expected an object");
        AnimatorState state;
        state.name = String(s, "name", sw);
        sw = where + ", state '" + state.name + "'";
        CheckKeys(s, sw, {"name", "length", "speed", "speedParameter", "loop", "events", "transitions"});
        if (layer.FindState(state.name) >= 0) Fail(sw, "declared twice");
        state.nameHash = AnimatorStringToHash(state.name);
        state.length = Number(s, "length", sw, 1.0f);
        if (state.length <= 0) Fail(sw, "'length' must be above 0");
        state.speed = Number(s, "speed", sw, 1.0f);
        if (state.speed < 0) Fail(sw, "'speed' must not be negative");
        std::string sp = String(s, "speedParameter", sw, false);
        if (!sp.empty()) {
          // Stored as an index and required to be a float, so the state's rate can use that
          // parameter's value directly. Without the key the index stays -1.
          state.speedParameter = out.FindParameter(sp);
          if (state.speedParameter < 0) Fail(sw, "no parameter named '" + sp + "'");
          if (out.parameters_[state.speedParameter].type != AnimatorParameterType::Float) {
            Fail(sw, "speed parameter '" + sp + "' must be a float");
          }
        }
        state.loop = Bool(s, "loop", sw, false);
        const json& events = Array(s, "events", sw);
        for (size_t ei = 0; ei < events.size(); ++ei) {
          state.events.push_back(Event(events[ei], state, sw + ", event " + std::to_string(ei + 1)));
        }
        // Files may list events in any order, but AnimatorState promises them sorted by time. The
        // stable sort keeps events with equal times in file order.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        layer.states.push_back(std::move(state));
      }
      // The first pass added exactly one state per JSON entry, in order, so the same index
      // addresses both lists. The states vector no longer grows here, and only the transitions
      // inside it do.
      for (size_t si = 0; si < states.size(); ++si) {
        std::string sw = where + ", state '" + layer.states[si].name + "'";
        const json& trs = Array(states[si], "transitions", sw);
        for (size_t ti = 0; ti < trs.size(); ++ti) {
          layer.states[si].transitions.push_back(
              Transition(trs[ti], layer, sw + ", transition " + std::to_string(ti + 1), false));
        }
      }
      const json& any = Array(l, "anyState", where);
      for (size_t ti = 0; ti < any.size(); ++ti) {
        layer.anyStateTransitions.push_back(
            Transition(any[ti], layer, where + ", any-state transition " + std::to_string(ti + 1), true));
      }
      // Without the key the first listed state is the default; states[0] exists because an empty
      // list was refused above.
      std::string def = String(l, "defaultState", where, false, layer.states[0].name);
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) Fail(where, "default state '" + def + "' is not a state of the layer");
      out.layers_.push_back(std::move(layer));
    }
  }
};

// The controller is mutable only inside this call and is handed out as const, which lets many
// animators share it. If the parser throws, the shared_ptr frees the partial controller.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const json& root, const std::string& fileName) {
  auto controller = std::make_shared<AnimatorController>();
  controller->fileName_ = fileName;
  ControllerParser parser{fileName, *controller};
  parser.CheckKeys(root, "", {"parameters", "layers"});
  parser.Parameters(root);
  parser.Layers(root);
  return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::ParseText(std::string_view text,
                                                                        const std::string& fileName) {
  json root;
  // Only the text parsing is inside the try. Errors from Parse already carry the file name and
  // would otherwise risk gaining it twice.
  try {
    root = ParseJsonText(text);
  } catch (const JsonTextError& e) {
    throw AnimatorControllerError(fileName + ": " + e.what());  // "line L, column C: ..."
  }
  return Parse(root, fileName);
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadFile(const std::filesystem::path& file) {
  json root;
  try {
    root = ReadJsonFile(file.string());
  } catch (const std::exception& e) {
    // Read failures of whatever standard exception type are turned into the one error type that
    // callers of Load are told to expect, with the message unchanged.
    throw AnimatorControllerError(e.what());
  }
  return Parse(root, file.string());
}

namespace {
// The write time is the one seen when the controller was loaded. Replacing an entry does not
// disturb animators still holding the old controller, as they share its ownership.
struct CacheEntry {
  std::filesystem::file_time_type stamp;
  std::shared_ptr<const AnimatorController> controller;
};
// Built on first use, so it does not depend on the initialisation order of other statics. The map
// has no lock of its own; calls from several threads need one outside.
std::map<std::string, CacheEntry, std::less<>>& Cache() {
  static std::map<std::string, CacheEntry, std::less<>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Load(const Resources& resources, std::string_view path) {
  auto file = resources.Find(path, ResourceKind::Json);
  if (!file) {
    throw AnimatorControllerError("Animator controller not found: " + std::string(path) + " (looked for " +
                                  (resources.root() / (std::string(path) + ".json")).string() + ")");
  }
  std::error_code ec;
  // With the error code, a failed query does not throw. The time is taken before the file is read,
  // so a change made during reading shows as a different stamp on the next Load.
  auto stamp = std::filesystem::last_write_time(*file, ec);
  std::string key = file->string();
  auto& cache = Cache();
  auto it = cache.find(key);
  // Compares for equality, not for newer, so putting back an older copy of the file also causes a
  // reload.
  if (it != cache.end() && it->second.stamp == stamp) return it->second.controller;
  auto controller = LoadFile(*file);
  // Reached only after a successful load. A broken file throws above, leaves any earlier entry in
  // place, and is tried again on the next call.
  cache[key] = CacheEntry{stamp, controller};
  return controller;
}

// Drops only the cache's own references: controllers in use stay alive, and the next Load of each
// path reads its file again into a new object.
void AnimatorController::ClearCache() { Cache().clear(); }

}  // namespace eng
