#pragma once
// The shared, read-only part of an animator: its parameters, layers, states, transitions and clip
// events, read from a controller file (JSON, "Animators/Soldier" → assets/Animators/Soldier.json):
//
//   { "parameters": [ { "name": "Vertical", "type": "float", "default": 0 },
//                     { "name": "Hit", "type": "trigger" } ],
//     "layers": [ { "name": "Base", "weight": 1, "defaultState": "Idle",
//                   "states": [ { "name": "Walk", "length": 1.0, "speed": 1, "speedParameter": "AnimSpeed",
//                                 "loop": true,
//                                 "events": [ { "time": 0.25, "function": "PlaySFX", "string": "Step_5" } ],
//                                 "transitions": [ { "to": "Idle", "duration": 0.2, "exitTime": 0.9,
//                                                    "conditions": [ { "parameter": "Vertical",
//                                                                      "mode": "less", "threshold": 0.1 } ] } ] } ],
//                   "anyState": [ { "to": "Death1", "conditions": [ { "parameter": "Death1", "mode": "true" } ] } ] } ]
//                   }
//
// Parameter types: float, int, bool, trigger. Condition modes: greater, less (float, int), equals,
// notEqual (int), true, false (bool, trigger), trigger (trigger). A transition needs conditions, an exit
// time (normalised clip time) or both; its duration is in seconds. Event times are seconds into the clip,
// with at most one argument ("string", "float" or "int"). Unknown keys are errors, so misspellings show.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/TypeRegistry.h"

namespace eng {

class Resources;

// A broken controller file; the message names the file and the layer, state or transition.
class AnimatorControllerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

const char* ToString(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  int parameter = -1;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int destination = -1;
  float duration = 0.0f;  // seconds of animator time
  bool hasExitTime = false;
  float exitTime = 0.0f;             // normalised time of the source state
  float offset = 0.0f;               // normalised start time of the destination
  bool canTransitionToSelf = false;  // any-state transitions only
  std::vector<AnimatorCondition> conditions;
};

struct AnimationEvent {
  float time = 0.0f;  // seconds into the clip
  std::string function;
  MessageArg argument;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  float length = 1.0f;  // clip length in seconds at speed 1
  float speed = 1.0f;
  int speedParameter = -1;  // float parameter multiplying the speed, or -1
  bool loop = false;
  std::vector<AnimationEvent> events;  // sorted by time
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.0f;
  int defaultState = 0;
  std::vector<std::string> mask;  // body parts this layer drives (empty: all); informative for poses
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;

  int FindState(std::string_view stateName) const;
};

class AnimatorController {
 public:
  // Builds a controller from parsed JSON; `fileName` is used in error messages.
  static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& json, const std::string& fileName);
  static std::shared_ptr<const AnimatorController> ParseText(std::string_view text, const std::string& fileName);
  static std::shared_ptr<const AnimatorController> LoadFile(const std::filesystem::path& file);
  // By resource path under the content folder. Loaded once per file (reloaded when the file changes);
  // throws AnimatorControllerError when the file is missing or broken.
  static std::shared_ptr<const AnimatorController> Load(const Resources& resources, std::string_view path);
  static void ClearCache();

  const std::string& fileName() const { return fileName_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  int FindParameter(std::string_view name) const;
  int FindLayer(std::string_view name) const;

 private:
  friend struct ControllerParser;
  std::string fileName_;
  std::vector<AnimatorParameter> parameters_;
  std::map<std::string, int, std::less<>> parameterIndex_;
  std::vector<AnimatorLayer> layers_;
};

// A stable 32-bit hash of a state or parameter name (FNV-1a).
int AnimatorStringToHash(std::string_view name);

}  // namespace eng
