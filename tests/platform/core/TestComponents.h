/*
 * Supplies engine tests with ready-made components, their registration and the options to build an
 * engine. Recorder hooks append "label.hook" strings to one journal, so a test can compare the
 * order of hooks across several objects. RegisterTestTypes enters the Mood enum and the component
 * types in the global type registry under their names, and TestOptions points the engine at the
 * fixtures directory.
 */
#pragma once
// Small components for the engine tests: a recorder that logs every hook into a shared journal.
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace enginetest {

// The static local in an inline function gives one vector for the whole program. Nothing here
// empties it, so entries stay from test to test until a caller clears them.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Recorder : public eng::Component {
 public:
  std::string label = "r";
  int updates = 0;
  int steps = 0;
  // Runs after the counter and the journal entry, so on the first update it sees updates == 1. May
  // stay empty.
  std::function<void(Recorder&)> onUpdate;

 protected:
  void Note(const char* hook) { Journal().push_back(label + "." + hook); }
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void PhysicsStep() override {
    ++steps;
    Note("PhysicsStep");
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

enum class Mood { Calm, Angry, Sleepy };

// A component with one field of every kind, for files, cloning and get/set by name.
class Settings : public eng::Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 1.5f;
  std::string title;
  std::vector<std::string> names;
  eng::Vector2 size;
  eng::Vector3 offset;
  eng::Color tint;
  Mood mood = Mood::Calm;
  eng::Handle<eng::GameObject> target;
  eng::Handle<Recorder> recorder;
  void Ping() { ++pings; }
  // Counts calls of Ping. It is not registered as a field, so a test reads it directly to see that
  // a call by name arrived.
  int pings = 0;
};

// Only update; no other hooks.
class Spinner : public eng::Component {
 public:
  float degreesPerSecond = 90.0f;

 protected:
  // Scaling by the frame time keeps the speed independent of the frame rate: 90 degrees per second
  // over a 0.1 s frame turns it by 9 degrees.
  void Update() override { transform().Rotate({0, degreesPerSecond * engine().time().deltaTime(), 0}); }
};

inline void RegisterTestTypes() {
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
  reg.RegisterComponent<Recorder>("Recorder", [](auto& b) { b.Field("label", &Recorder::label); });
  reg.RegisterComponent<Settings>("Settings", [](auto& b) {
    b.Field("flag", &Settings::flag)
        .Field("count", &Settings::count)
        .Field("speed", &Settings::speed)
        .Field("title", &Settings::title)
        .Field("names", &Settings::names)
        .Field("size", &Settings::size)
        .Field("offset", &Settings::offset)
        .Field("tint", &Settings::tint)
        .Field("mood", &Settings::mood)
        .Field("target", &Settings::target)
        .Field("recorder", &Settings::recorder)
        .Method("Ping", &Settings::Ping);
  });
  reg.RegisterComponent<Spinner>("Spinner", [](auto& b) { b.Field("degreesPerSecond", &Spinner::degreesPerSecond); });
}

inline eng::Engine::Options TestOptions() {
  eng::Engine::Options o;
  // The two literals are joined by the compiler, so the macro must expand to a string literal.
  o.assets = TOLVAR_TEST_SOURCE_DIR "/fixtures";
  return o;
}

}  // namespace enginetest
