#pragma once
// A player for the game's missions: `tolvar --bot --mission N`. Once the mission has started it finds
// what the mission counts, walks there along the navigation mesh, turns the hero with the mouse,
// fires at enemies and targets, throws grenades at groups and vehicles, takes health and arms lying
// near, and slows time when outnumbered; a few seconds after the mission ends it quits the game.
// It reads the game's state to decide but acts only through the input system's device calls, as a
// player's keyboard and mouse do, at the end of each frame (so its input counts for the next frame,
// as events pumped before a frame do). It draws no random numbers, so a headless run with a fixed
// seed and frame time plays the same every time, and a recording of it replays without the bot.
//
// The losing kind (`--bot-lose`) walks into the enemies without firing, or up to an explosive target
// and shoots it at arm's length; with neither about it stands still.
//
// On tour (`--bot-tour`) it never quits: at each end screen it presses Enter, which continues to the
// next mission after a win and retries after a loss, and it plays every third mission to lose, so that
// a long run goes through wins, losses and retries of every mission in one program. At the start of
// each mission it logs the program's resident memory ("[Bot] mission N starts; resident memory K kB").
#include <optional>
#include <string>

#include "app/bot/BotHands.h"
#include "app/bot/BotRoute.h"
#include "app/bot/BotSight.h"
#include "platform/scene/EngineSystem.h"

namespace tolvar {

class Bot : public eng::EngineSystem {
 public:
  enum class Mode { Win, Lose, Tour };
  Bot(eng::InputSystem& input, Mode mode)
      : hands_(input), input_(input), lose_(mode == Mode::Lose), tour_(mode == Mode::Tour) {}

  void EndFrame(eng::Engine& engine) override;

  // Seconds the bot waits after the mission's end before it quits, or on tour presses Enter on the
  // end screen (which opens two seconds after the end).
  static constexpr double kQuitDelay = 3.0;

 private:
  void Play(eng::Engine& engine, float dt);
  // On tour, after a mission's end: Enter on its end screen, then the next mission's set-up.
  void Tour(eng::Engine& engine);
  // At the wheel: drives along the mesh to a stop short of the goal, brakes and gets out.
  void Drive(eng::Engine& engine);
  // A car worth taking to a goal that far away: one standing near the hero that the mission does not
  // count, once a mission; nullptr when none is.
  const eng::GameObject* CarFor(float distance) const;
  void PlayToLose(eng::Engine& engine, float dt);
  // The enemy to fight now, kept while it stays in reach; nullptr when none is.
  const BotThing* ChooseFoe(const eng::NavMesh* mesh);
  // The mission's target to go for: the nearest; nullptr when none is left.
  const BotThing* ChooseTarget() const;
  // A pick-up worth a detour now (health when hurt, arms when near); nullptr when none is.
  const BotThing* ChoosePickUp(bool foeNear) const;
  // A spawner that releases what the mission wants; nullptr when none is.
  const BotThing* ChooseSpawner() const;

  // Shoots at the thing from where the hero can: walks into range and sight first, keeps out of its
  // blast when it is explosive.
  void Attack(const eng::NavMesh* mesh, const BotThing& thing, float dt);
  // Walks there along the mesh, looking where he goes; true once within `near` metres.
  // A spot to back away to when the hero stands within the blast of an explosive target; nothing
  // when he is clear of them all.
  std::optional<eng::Vector3> ClearOfBlasts(const eng::NavMesh* mesh);
  bool GoTo(const eng::NavMesh* mesh, eng::Vector3 goal, float near, float dt);
  void StandStill();

  // Turns the hero (mouse x) and tilts the view (mouse y) towards the point, at a hand's pace.
  // Returns the angle in degrees still between the aim and the point.
  float AimAt(eng::Vector3 point, float dt);
  // Turns towards a flat direction with a level view.
  void LookAlong(eng::Vector3 direction, float dt);
  // Presses the movement keys for a flat direction, relative to where the hero faces.
  void Walk(eng::Vector3 direction);
  // Holds or lets go of the fire button; held only when the aim is on something worth a shot.
  void Fire(bool wanted);
  void ThrowGrenade(bool wanted);
  void BulletTime(int foesNear);
  // Whether the hero's aim ray ends on that object (or a part of it).
  bool AimOn(const eng::GameObject* object) const;

  BotHands hands_;
  eng::InputSystem& input_;
  bool lose_;
  bool tour_;
  int toured_ = 0;             // missions started on tour
  bool playing_ = false;       // on tour: the mission now running has been counted
  bool enterPressed_ = false;  // on the end screen shown now
  bool stallTold_ = false;     // the mission now running has been said to run too long
  double startedAt_ = 0;       // on tour: when the mission now running started (bot clock)
  // On tour, a mission still running after this many times its target time is logged as stalled.
  static constexpr int kStallTimes = 10;
  BotSight sight_;
  BotRoute route_;
  double clock_ = 0;                          // unscaled seconds the bot has played
  double endedAt_ = -1;                       // when the mission was seen over
  double grenadeAt_ = -10;                    // last throw
  double foeSince_ = 0;                       // when the foe now fought was first chosen
  const eng::GameObject* foe_ = nullptr;      // compared only, never followed
  const eng::GameObject* aimedAt_ = nullptr;  // compared only: the thing last attacked
  double seenAt_ = 0;                         // when the aim last reached it
  float yawCarry_ = 0, pitchCarry_ = 0;       // turning speed kept between frames (degrees a second)
  bool grenadeHeld_ = false;
  bool backingAway_ = false;
  bool drove_ = false;        // the car is taken once a mission; out of it, he stays on foot
  eng::Vector3 driveGoal_;    // where the drive is going
  double slowSince_ = -1;     // when the car last came to a crawl under throttle
  double reverseUntil_ = -1;  // backing out of a jam until then
};

}  // namespace tolvar
