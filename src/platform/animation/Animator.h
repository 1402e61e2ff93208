#pragma once
// The animation state machine of a figure or vehicle. Game code drives it through named parameters;
// each layer plays one state at a time (two while cross-fading), moves on along transitions whose
// conditions hold, and fires its clips' events as named messages to the object's components.
//
// Timing: every frame the animator advances by the frame's scaled time (or unscaled time when
// `unscaledTime` is set) times `speed`. With an AnimationSystem in the engine it advances after all
// per-frame updates (parameters set this frame count this frame, and late-phase code sees the new
// pose); otherwise it advances in its own per-frame update. Each step: the clocks of the playing
// states move, events passed over fire (once per pass, once per loop for looping clips; none on a
// layer of weight 0), then one transition per layer may begin. At zero time nothing moves, but the
// pose is written again. During a cross-fade both states run and both fire their events.
//
// Unknown parameter, state and layer names are logged once per animator and otherwise ignored, so a
// figure whose controller lacks a pose still plays.
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace eng {

class AnimationSystem;
class ProceduralPose;

struct AnimatorStateInfo {
  std::string name;  // empty when there is no such state (no controller, not in transition)
  int nameHash = 0;
  float normalizedTime = 0.0f;  // grows past 1: the whole part counts finished loops
  float length = 0.0f;          // seconds at speed 1
  float speed = 1.0f;           // the state's own speed times its speed parameter
  bool loop = false;
  bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
 public:
  // Play's default: start the state from the beginning unless it is already the one playing.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  // ---- fields ----
  bool applyRootMotion = false;  // our clips carry no root motion: deltaPosition is always zero
  float speed = 1.0f;
  bool unscaledTime = false;

  // Resource path of the controller file ("Animators/Soldier"); loaded when the animator is created,
  // or at once when set later. A broken file is logged with its name and place and leaves the animator
  // without a controller.
  std::string controllerPath() const { return controllerPath_; }
  void SetControllerPath(std::string path);
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }
  bool hasController() const { return controller_ != nullptr; }

  // ---- parameters ----
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);  // also sets or clears a trigger
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // also reads a trigger
  bool HasParameter(std::string_view name) const;

  // ---- layers ----
  int layerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view layerName) const;  // -1 when unknown
  std::string GetLayerName(int layer) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]

  // ---- states ----
  // Jumps to a state (layer -1: the first layer that has it), ending any cross-fade. `normalizedTime`
  // kKeepTime starts from 0 unless that state is already playing, which then goes on undisturbed.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
  // By the state's name hash (AnimatorStateInfo::nameHash): Play(GetCurrentStateInfo(1).nameHash, 1, 0)
  // restarts what the upper body plays.
  void Play(int stateNameHash, int layer, float normalizedTime = kKeepTime);
  // Blends from the playing state into another over `seconds`, starting it at `normalizedTime`.
  void CrossFade(std::string_view stateName, float seconds, int layer = -1, float normalizedTime = 0.0f);
  // The state playing (during a cross-fade: the one being left).
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  // The state being blended into; empty when the layer is not in transition.
  AnimatorStateInfo GetNextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  float GetTransitionProgress(int layer) const;  // 0..1 through the cross-fade, 0 when none
  bool HasState(int layer, std::string_view stateName) const;

  Vector3 deltaPosition() const { return Vector3::Zero(); }
  Quaternion deltaRotation() const { return Quaternion::Identity(); }

  // Advances by `seconds` of animator time (before `speed`); the engine calls this every frame.
  void Step(float seconds);
  static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

 protected:
  void OnCreate() override;
  void Update() override;
  void OnCloned(const Component& original) override;

 private:
  friend class AnimationSystem;
  struct Param {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    int state = -1;
    double time = 0.0;  // normalised, accumulating over loops
  };
  struct LayerRun {
    float weight = 1.0f;
    Playing current;
    Playing next;
    bool inTransition = false;
    float duration = 0.0f;
    float elapsed = 0.0f;
  };
  struct PendingEvent {
    const AnimationEvent* event;
    std::string state;
  };

  void LoadController();
  void ResetRuntime();
  void StepFromFrame();
  int ParamIndex(std::string_view name, AnimatorParameterType wanted, const char* call) const;
  int ResolveLayer(std::string_view stateName, int layer, const char* call, int& stateIndex) const;
  void PlayIndex(int layer, int state, float normalizedTime);
  void Advance(Playing& p, const AnimatorLayer& layer, float dt, bool fire, std::vector<PendingEvent>& out,
               double& prev);
  float StateRate(const AnimatorState& s) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double prev, double now) const;
  void BeginTransition(LayerRun& run, const AnimatorTransition& t);
  AnimatorStateInfo InfoOf(int layer, const Playing& p) const;
  void WarnOnce(const std::string& key, const std::string& message) const;

  std::string controllerPath_;
  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<LayerRun> layers_;
  bool createdHere_ = false;
  bool systemChecked_ = false;
  bool enlisted_ = false;  // stepped by the AnimationSystem
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace eng
