/*
 * Runs a controller's layered state machine: a step advances the clips, picks transitions, poses
 * the body and then sends the clips' events. The controller is shared and read-only, while
 * parameter values and playback live here in arrays that use the controller's indices. Steps come
 * from the animation system if one exists at the first update, otherwise from the animator's own
 * update. Calls from game code change parameters or playback between steps, and transitions react
 * to them on the next step. Bad names and layers in such calls are warned about once and otherwise
 * ignored.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/ProceduralPose.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {
// A looping clip passed many times in one step (a tiny clip, a huge speed) fires each event this often at most.
constexpr int kMaxLoopsPerStep = 64;
}  // namespace

// ---- controller --------------------------------------------------------------------------------

void Animator::SetControllerPath(std::string path) {
  controllerPath_ = std::move(path);
  // Before creation the path is only stored; OnCreate then does the loading. Afterwards a new path
  // takes effect at once, and an empty one removes the controller.
  if (createdHere_) LoadController();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Indices into the old controller mean nothing in the new one, so all runtime state is rebuilt,
  // even when the same controller is given again.
  ResetRuntime();
}

void Animator::LoadController() {
  if (controllerPath_.empty()) {
    SetController(nullptr);
    return;
  }
  try {
    SetController(AnimatorController::Load(engine().resources(), controllerPath_));
  } catch (const AnimatorControllerError& e) {
    Log::Error(std::string("Animator on '") + name() + "': " + e.what());
    // A failed load leaves the animator without a controller rather than with the previous one:
    // Step then does nothing, and the getters return their defaults.
    SetController(nullptr);
  }
}

// Keeps params_ and layers_ the same size and order as the controller's lists, because conditions,
// speed parameters and states refer to them by index. Clearing warned_ lets problems be reported
// again for the new controller.
void Animator::ResetRuntime() {
  params_.clear();
  layers_.clear();
  warned_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters()) {
    params_.push_back(Param{p.defaultFloat, p.defaultInt, p.defaultBool});
  }
  for (const AnimatorLayer& l : controller_->layers()) {
    LayerRun run;
    run.weight = l.defaultWeight;
    run.current.state = l.defaultState;
    layers_.push_back(run);
  }
}

void Animator::OnCreate() {
  createdHere_ = true;
  // A controller already given from code takes precedence over the path.
  if (!controller_ && !controllerPath_.empty()) LoadController();
}

void Animator::OnCloned(const Component& original) {
  auto& other = static_cast<const Animator&>(original);
  if (!other.controller_) return;
  // A controller given from code (not by path) travels with the copy; runtime state starts afresh.
  controller_ = other.controller_;
  ResetRuntime();
}

// ---- frame -------------------------------------------------------------------------------------

void Animator::Update() {
  // The system is looked for once, at the first update. One added later is not noticed, and this
  // animator goes on stepping itself. Once enlisted, Update does nothing more, which prevents a
  // double step per frame.
  if (!systemChecked_) {
    systemChecked_ = true;
    if (auto* system = engine().GetSystem<AnimationSystem>()) {
      system->Enlist(*this);
      enlisted_ = true;
    }
  }
  if (!enlisted_) StepFromFrame();
}

void Animator::StepFromFrame() {
  const Time& t = engine().time();
  Step(unscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

// The state's speed, multiplied by a float parameter if it names one: speed 1.5 with a parameter
// of 2 gives 3. A negative or NaN product gives 0, so the clip stands still.
float Animator::StateRate(const AnimatorState& s) const {
  float rate = s.speed;
  if (s.speedParameter >= 0) rate *= params_[s.speedParameter].f;
  return rate > 0.0f ? rate : 0.0f;  // clips only run forwards
}

// Moves a state's clock, which counts passes of the clip and not seconds: at rate 1, 0.5 s of a 2
// s clip adds 0.25, and 2.25 means a quarter into the third pass. The old time goes out through
// `prev` for the exit-time tests. Events are only collected here, since their handlers could
// change the layers being stepped.
void Animator::Advance(Playing& p, const AnimatorLayer& layer, float dt, bool fire, std::vector<PendingEvent>& out,
                       double& prev) {
  const AnimatorState& s = layer.states[p.state];
  prev = p.time;
  double now = prev + static_cast<double>(dt) * StateRate(s) / s.length;
  p.time = now;
  if (!fire || now <= prev) return;
  for (const AnimationEvent& ev : s.events) {
    // An event placed beyond the clip's length counts as lying at its end.
    double at = std::min(1.0, static_cast<double>(ev.time) / s.length);
    if (s.loop) {
      // Every pass k fires at k + at; passes that began before `prev` have fired already.
      double k = std::max(0.0, std::ceil(prev - at));
      // The span includes `prev` but not `now`, so an event exactly at `now` waits for the next
      // step and is not sent twice. From 1.8 to 3.1 with `at` 0.5, k starts at ceil(1.3) = 2 and
      // the event fires once, at 2.5; with `at` 0 it fires at 2 and at 3.
      for (int n = 0; k + at < now && n < kMaxLoopsPerStep; ++n, k += 1.0) {
        out.push_back(PendingEvent{&ev, s.name});
      }
    } else if (prev <= at && (at < now || (at >= 1.0 && now >= 1.0 && prev < 1.0))) {
      out.push_back(PendingEvent{&ev, s.name});  // an event at the very end fires as the clip ends
    }
  }
}

// All conditions must hold, so an empty list always does. This only reads the parameters; triggers
// are cleared in BeginTransition, once a transition has really been chosen.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  const auto& defs = controller_->parameters();
  for (const AnimatorCondition& c : t.conditions) {
    const Param& p = params_[c.parameter];
    bool isInt = defs[c.parameter].type == AnimatorParameterType::Int;
    // Greater and Less compare as floats for both number types. Equals and NotEqual below read the
    // integer slot against the rounded threshold, so they are meaningful for Int parameters only.
    float value = isInt ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::Greater: ok = value > c.threshold; break;
      case AnimatorConditionMode::Less: ok = value < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = p.i == static_cast<int>(std::lround(c.threshold)); break;
      case AnimatorConditionMode::NotEqual: ok = p.i != static_cast<int>(std::lround(c.threshold)); break;
      case AnimatorConditionMode::If: ok = p.b; break;
      case AnimatorConditionMode::IfNot: ok = !p.b; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Tells whether the step from `prev` to `now` lets the transition leave. Both times and the exit
// time are in passes of the clip.
bool Animator::ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double prev, double now) const {
  if (!t.hasExitTime) return true;
  double e = t.exitTime;
  // A finished clip holds its last frame, so its exit stays open until the conditions agree.
  if (!s.loop) return now >= e;
  // An exit time of 1 or more on a looping clip counts passes since the state began: 2.5 opens
  // only in the step that crosses the middle of the third pass.
  if (e >= 1.0) return prev < e && e <= now;
  // Looping: the exit opens once per loop, as the clip passes the exit time.
  double k = std::floor(prev - e) + 1.0;
  // k is the first pass whose exit lies after `prev`. With exit time 0.9 and a step from 1.7 to
  // 1.95, k is 1 and 1.9 is reached; the next step starts from 1.95, gets k = 2 and waits for 2.9.
  // The clamp matters only for a clock that started below 0.
  if (k < 0.0) k = 0.0;
  return k + e <= now;
}

void Animator::BeginTransition(LayerRun& run, const AnimatorTransition& t) {
  const auto& defs = controller_->parameters();
  for (const AnimatorCondition& c : t.conditions) {
    // Consuming the trigger makes one SetTrigger drive one transition. Layers are stepped in index
    // order, so a later layer waiting for the same trigger no longer sees it in this step.
    if (defs[c.parameter].type == AnimatorParameterType::Trigger) params_[c.parameter].b = false;  // consumed
  }
  Playing dest{t.destination, t.offset};
  // With no duration the state switches at once. Entering a fade only with a positive duration
  // also keeps GetTransitionProgress from dividing by zero.
  if (t.duration <= 0.0f) {
    run.current = dest;
    run.inTransition = false;
    return;
  }
  run.next = dest;
  run.inTransition = true;
  run.duration = t.duration;
  run.elapsed = 0.0f;
}

// Advances all layers by `seconds` times the animator's speed. The order matters: clocks first,
// then transitions judged on the new times, then the pose, and events last.
void Animator::Step(float seconds) {
  if (!controller_ || destroyed()) return;
  float dt = seconds * speed;
  // Written as a negation so that NaN becomes 0 along with negative values. A zero step leaves
  // clocks and transitions alone but still applies the pose.
  if (!(dt > 0.0f)) dt = 0.0f;
  std::vector<PendingEvent> events;
  if (dt > 0.0f) {
    for (size_t li = 0; li < layers_.size(); ++li) {
      LayerRun& run = layers_[li];
      const AnimatorLayer& layer = controller_->layers()[li];
      // A layer of weight 0 keeps time and changes state like the others, but its clip events are
      // not sent.
      bool fire = run.weight > 0.0f;
      double prev = 0.0;
      Advance(run.current, layer, dt, fire, events, prev);
      if (run.inTransition) {
        double prevNext = 0.0;
        Advance(run.next, layer, dt, fire, events, prevNext);
        run.elapsed += dt;
        if (run.elapsed >= run.duration) {
          // The destination's clock has been running during the fade, so it carries on from there
          // and does not restart.
          run.current = run.next;
          run.inTransition = false;
        }
        continue;  // a cross-fade runs to its end before the next transition
      }
      const AnimatorState& state = layer.states[run.current.state];
      const AnimatorTransition* chosen = nullptr;
      // Any-state transitions come before the state's own, and within each list the first match
      // wins, so their order in the controller is their priority.
      for (const AnimatorTransition& t : layer.anyStateTransitions) {
        // Without this check, a condition that stays true would restart the current state again
        // and again.
        if (t.destination == run.current.state && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t) && ExitTimeReached(t, state, prev, run.current.time)) {
          chosen = &t;
          break;
        }
      }
      if (!chosen) {
        for (const AnimatorTransition& t : state.transitions) {
          if (ExitTimeReached(t, state, prev, run.current.time) && ConditionsHold(t)) {
            chosen = &t;
            break;
          }
        }
      }
      // Started after the clocks have moved, so the destination gets its first time on the next
      // step.
      if (chosen) BeginTransition(run, *chosen);
    }
  }

  // The pose is computed after the transitions, so it sees the states this step has settled on,
  // and before the events, so handlers run with the pose already updated.
  if (auto* pose = GetComponent<ProceduralPose>(); pose && pose->enabled()) pose->Apply(*this, dt);

  // Handlers may play states, set parameters or destroy the object: the step above is complete.
  std::shared_ptr<const AnimatorController> keep = controller_;  // events point into it
  for (const PendingEvent& pe : events) {
    // Checked before each event because the handler just run may have destroyed or disabled the
    // animator. Replacing the controller does not stop the loop: events already collected are
    // still sent.
    if (destroyed() || !enabled()) break;
    // Reports a missing receiver itself, naming the clip's state.
    int receivers = gameObject().SendMessage(pe.event->function, pe.event->argument, MessageReceiver::Optional);
    if (receivers == 0) {
      // The key holds the function name but not the state, so a second state whose event calls the
      // same unheard function adds no warning.
      WarnOnce("event:" + pe.event->function, std::string("Animator on '") + name() + "': clip event '" +
                                                  pe.event->function + "' of state '" + pe.state + "' has no receiver");
    }
  }
}

// ---- parameters --------------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
  // The insert succeeds only for a new key, which makes the set itself the record of what has been
  // reported.
  if (warned_.insert(key).second) Log::Warning(message);
}

// Turns a name into an index into params_, or -1 after a warning, so callers need only test the
// sign. Bool and Trigger parameters accept each other's calls because both live in the same flag;
// Float and Int do not mix, so SetFloat on an Int parameter changes nothing.
int Animator::ParamIndex(std::string_view paramName, AnimatorParameterType wanted, const char* call) const {
  if (!controller_) {
    WarnOnce("nocontroller", std::string("Animator on '") + name() + "': " + call + "('" + std::string(paramName) +
                                 "') without a controller");
    return -1;
  }
  int i = controller_->FindParameter(paramName);
  if (i < 0) {
    WarnOnce("param:" + std::string(paramName), std::string("Animator on '") + name() + "': parameter '" +
                                                    std::string(paramName) + "' does not exist (" + call + ")");
    return -1;
  }
  AnimatorParameterType type = controller_->parameters()[i].type;
  bool flagCall = wanted == AnimatorParameterType::Bool || wanted == AnimatorParameterType::Trigger;
  bool flagParam = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
  if (type != wanted && !(flagCall && flagParam)) {
    WarnOnce("type:" + std::string(paramName), std::string("Animator on '") + name() + "': parameter '" +
                                                   std::string(paramName) + "' is a " + ToString(type) + " (" + call +
                                                   ")");
    return -1;
  }
  return i;
}

void Animator::SetFloat(std::string_view n, float value) {
  if (int i = ParamIndex(n, AnimatorParameterType::Float, "SetFloat"); i >= 0) params_[i].f = value;
}
void Animator::SetInteger(std::string_view n, int value) {
  if (int i = ParamIndex(n, AnimatorParameterType::Int, "SetInteger"); i >= 0) params_[i].i = value;
}
void Animator::SetBool(std::string_view n, bool value) {
  if (int i = ParamIndex(n, AnimatorParameterType::Bool, "SetBool"); i >= 0) params_[i].b = value;
}
void Animator::SetTrigger(std::string_view n) {
  // The flag stays up until a transition consumes it or ResetTrigger clears it, so a trigger set
  // too early can still take effect later.
  if (int i = ParamIndex(n, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (int i = ParamIndex(n, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) params_[i].b = false;
}
float Animator::GetFloat(std::string_view n) const {
  int i = ParamIndex(n, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? params_[i].f : 0.0f;
}
int Animator::GetInteger(std::string_view n) const {
  int i = ParamIndex(n, AnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? params_[i].i : 0;
}
bool Animator::GetBool(std::string_view n) const {
  int i = ParamIndex(n, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && params_[i].b;
}
// Gives no warning, unlike the getters, so it suits asking about parameters that may be absent.
bool Animator::HasParameter(std::string_view n) const { return controller_ && controller_->FindParameter(n) >= 0; }

// ---- layers ------------------------------------------------------------------------------------

int Animator::GetLayerIndex(std::string_view layerName) const {
  return controller_ ? controller_->FindLayer(layerName) : -1;
}

std::string Animator::GetLayerName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return controller_->layers()[layer].name;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) {
    WarnOnce("layer:" + std::to_string(layer),
             std::string("Animator on '") + name() + "': SetLayerWeight: no layer " + std::to_string(layer));
    return;
  }
  // Weights are kept within 0 to 1; a weight of 0 also silences the layer's clip events.
  layers_[layer].weight = mathf::Clamp01(weight);
}

// ---- states ------------------------------------------------------------------------------------

int Animator::ResolveLayer(std::string_view stateName, int layer, const char* call, int& stateIndex) const {
  // A layer of -1 means all layers, searched from 0 upwards, and the first one with the state
  // wins. On failure both the result and `stateIndex` are -1, after a warning.
  stateIndex = -1;
  if (!controller_) {
    WarnOnce("nocontroller", std::string("Animator on '") + name() + "': " + call + "('" + std::string(stateName) +
                                 "') without a controller");
    return -1;
  }
  const auto& layers = controller_->layers();
  if (layer >= static_cast<int>(layers.size()) || layer < -1) {
    WarnOnce("layer:" + std::to_string(layer),
             std::string("Animator on '") + name() + "': " + call + ": no layer " + std::to_string(layer));
    return -1;
  }
  int first = layer < 0 ? 0 : layer;
  int last = layer < 0 ? static_cast<int>(layers.size()) - 1 : layer;
  for (int l = first; l <= last; ++l) {
    int s = layers[l].FindState(stateName);
    if (s >= 0) {
      stateIndex = s;
      return l;
    }
  }
  WarnOnce("state:" + std::string(stateName), std::string("Animator on '") + name() + "': " + call + ": state '" +
                                                  std::string(stateName) + "' could not be found");
  return -1;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  int s = -1;
  int l = ResolveLayer(stateName, layer, "Play", s);
  if (l >= 0) PlayIndex(l, s, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  // The hash form needs an explicit layer: -1 does not search here as it does for names, and ends
  // in the warning below.
  if (controller_ && layer >= 0 && layer < layerCount()) {
    const auto& states = controller_->layers()[layer].states;
    for (size_t i = 0; i < states.size(); ++i) {
      if (states[i].nameHash == stateNameHash) {
        PlayIndex(layer, static_cast<int>(i), normalizedTime);
        return;
      }
    }
  }
  WarnOnce("hash:" + std::to_string(stateNameHash) + "/" + std::to_string(layer),
           std::string("Animator on '") + name() + "': Play: no state with hash " + std::to_string(stateNameHash) +
               " on layer " + std::to_string(layer));
}

void Animator::PlayIndex(int l, int s, float normalizedTime) {
  LayerRun& run = layers_[l];
  if (normalizedTime == kKeepTime) {
    // Asking for the state that is already playing leaves its clock alone, so such a call can be
    // repeated every frame without restarting the clip. During a fade this does not apply: the
    // fade is dropped and the state starts from 0.
    if (run.current.state == s && !run.inTransition) return;
    normalizedTime = 0.0f;
  }
  run.current = Playing{s, normalizedTime};
  run.inTransition = false;
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer, float normalizedTime) {
  // A fade of no length is a plain switch, which keeps the rule that a running fade has a positive
  // duration.
  if (seconds <= 0.0f) {
    Play(stateName, layer, normalizedTime);
    return;
  }
  int s = -1;
  int l = ResolveLayer(stateName, layer, "CrossFade", s);
  // Nothing has been changed yet, so an unknown state leaves the current playback running.
  if (l < 0) return;
  LayerRun& run = layers_[l];
  if (run.inTransition) run.current = run.next;  // blend on from where the last fade was heading
  run.next = Playing{s, normalizedTime};
  run.inTransition = true;
  run.duration = seconds;
  run.elapsed = 0.0f;
}

AnimatorStateInfo Animator::InfoOf(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  const AnimatorState& s = controller_->layers()[layer].states[p.state];
  info.name = s.name;
  info.nameHash = s.nameHash;
  // Finished loops are included, so a looping state can report 2.25; take the fractional part for
  // the position within the clip.
  info.normalizedTime = static_cast<float>(p.time);
  info.length = s.length;
  info.speed = StateRate(s);
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return InfoOf(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
  // Outside a fade `next` may still hold the previous destination, so it is reported only while a
  // transition runs.
  if (layer < 0 || layer >= layerCount() || !layers_[layer].inTransition) return {};
  return InfoOf(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].inTransition;
}

float Animator::GetTransitionProgress(int layer) const {
  if (!IsInTransition(layer)) return 0.0f;
  const LayerRun& run = layers_[layer];
  // The duration is positive whenever a transition runs, so the division is sound: 0.1 s into a
  // 0.4 s fade gives 0.25.
  return mathf::Clamp01(run.elapsed / run.duration);
}

bool Animator::HasState(int layer, std::string_view stateName) const {
  if (layer < 0 || layer >= layerCount()) return false;
  return controller_->layers()[layer].FindState(stateName) >= 0;
}

}  // namespace eng
