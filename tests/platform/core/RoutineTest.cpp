/*
 * Starts small coroutines on a component of a live engine and checks when each one resumes, in
 * what order, and what ends it. A test starts routines through `owner`, advances time with Frames
 * or RunFrame, then reads what the routines wrote through the pointers passed to them. Those
 * pointers lead to locals of the test, so the locals must be alive in every frame that can resume
 * the routine.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace eng;
using namespace enginetest;

namespace {

class Routines : public ::testing::Test {
 protected:
  bool registered_ = (RegisterTestTypes(), true);  // before the members below use the classes
  Engine engine{TestOptions()};
  GameObject& holder = engine.CreateObject("Holder");
  Settings& owner = holder.AddComponent<Settings>();

  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
};

Routine CountFrames(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}

Routine AfterSeconds(double seconds, bool* done) {
  co_await WaitSeconds(seconds);
  *done = true;
}

Routine AfterRealSeconds(double seconds, bool* done) {
  co_await WaitRealSeconds(seconds);
  *done = true;
}

Routine Inner(std::vector<int>* trace) {
  trace->push_back(2);
  co_await NextFrame();
  trace->push_back(3);
}

// Starting this gives 1, and Inner runs at once up to its own wait, giving 2. The next frame gives
// 3, and Inner's end resumes this routine in that same frame, giving 4. The condition then fails
// at size 4 until the test itself pushes a fifth entry.
Routine Outer(std::vector<int>* trace) {
  trace->push_back(1);
  co_await Inner(trace);
  trace->push_back(4);
  co_await WaitUntil([trace] { return trace->size() >= 5; });
  trace->push_back(6);
}

Routine NoteAfter(RoutineWait wait, std::vector<std::string>* notes, std::string note) {
  co_await wait;
  notes->push_back(note);
}

// Parameters by value: a reference parameter, the object of a member routine aside, does not compile.
static_assert(RoutineParameters<int, std::string, Handle<GameObject>, GameObject*>::byValue);
static_assert(RoutineParameters<Settings&, int>::byValue);  // a component's member routine
static_assert(RoutineParameters<const Settings&>::byValue);
static_assert(!RoutineParameters<int&>::byValue);
static_assert(!RoutineParameters<const std::string&>::byValue);
// The exemption covers the first parameter only, so a second reference is refused.
static_assert(!RoutineParameters<Settings&, const float&>::byValue);
static_assert(!RoutineParameters<std::string&&>::byValue);
static_assert(!RoutineParameters<GameObject&>::byValue);  // a lambda's captures or another class's object

Routine Thrower() {
  co_await NextFrame();
  throw std::runtime_error("routine failed on purpose");
}

}  // namespace

TEST_F(Routines, RunAtOnceUpToTheFirstWaitThenOncePerFrame) {
  int counter = 0;
  owner.StartRoutine(CountFrames(&counter));
  EXPECT_EQ(counter, 1);
  Frames(3);
  EXPECT_EQ(counter, 4);
}

TEST_F(Routines, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
  // 0.5 s is 30 frames of 1/60 s. At scale 0.1 each frame adds a tenth of that, hence 300, and -1
  // marks a wait that must outlast the 400-frame cap.
  struct Case {
    float scale;
    int framesUntilScaledDone;  // at 60 frames per second, waiting 0.5 s
  } cases[] = {{1.0f, 30}, {0.1f, 300}, {0.0f, -1}};
  for (const Case& c : cases) {
    engine.time().SetTimeScale(c.scale);
    bool scaled = false, real = false;
    owner.StartRoutine(AfterSeconds(0.5, &scaled));
    owner.StartRoutine(AfterRealSeconds(0.5, &real));
    int frames = 0;
    while (!scaled && frames < 400) {
      engine.RunFrame(1.0 / 60);
      ++frames;
      if (frames == 31) {
        EXPECT_TRUE(real) << "scale " << c.scale;
      }
    }
    if (c.framesUntilScaledDone < 0) {
      EXPECT_FALSE(scaled) << "a paused clock never wakes a scaled wait";
    } else {
      EXPECT_NEAR(frames, c.framesUntilScaledDone, 1) << "scale " << c.scale;
    }
    // At scale 0 the scaled wait is still pending here and holds a pointer to a bool that dies
    // with this iteration.
    owner.StopAllRoutines();
  }
}

TEST_F(Routines, NestedRoutinesAndConditions) {
  std::vector<int> trace;
  owner.StartRoutine(Outer(&trace));
  EXPECT_EQ(trace, (std::vector<int>{1, 2}));
  Frames(1);
  EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4}));
  Frames(2);
  EXPECT_EQ(trace.size(), 4u);
  trace.push_back(5);
  Frames(1);
  EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Routines, StopWhenTheObjectIsDeactivatedOrTheComponentDestroyedOrByHand) {
  int a = 0, b = 0, c = 0;
  owner.StartRoutine(CountFrames(&a));
  Frames(2);
  holder.SetActive(false);
  holder.SetActive(true);
  Frames(2);
  EXPECT_EQ(a, 3);  // stopped by the deactivation, not resumed by the reactivation

  RoutineId id = owner.StartRoutine(CountFrames(&b));
  // Stopped before any frame has run, so the count stays at the 1 made by the start itself.
  owner.StopRoutine(id);
  Frames(2);
  EXPECT_EQ(b, 1);

  owner.StartRoutine(CountFrames(&c));
  engine.Destroy(owner);
  Frames(2);
  EXPECT_EQ(c, 1);
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutinesRunning) {
  int counter = 0;
  owner.StartRoutine(CountFrames(&counter));
  owner.SetEnabled(false);
  Frames(2);
  EXPECT_EQ(counter, 3);
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
  int counter = 0;
  LogCapture log;
  // Started ahead of the counter, so the throw must not keep a routine started later from
  // resuming: 1 at the start plus 3 frames gives 4.
  owner.StartRoutine(Thrower());
  owner.StartRoutine(CountFrames(&counter));
  Frames(3);
  EXPECT_TRUE(log.Contains("routine failed on purpose"));
  EXPECT_EQ(counter, 4);
}

TEST_F(Routines, EndOfFrameAndPhysicsStepWaits) {
  std::vector<std::string> order;
  // Started in the reverse of the expected order, so the result shows that the point in the frame
  // decides, not the order of starting.
  owner.StartRoutine(NoteAfter(EndOfFrame(), &order, "end of frame"));
  owner.StartRoutine(NoteAfter(NextPhysicsStep(), &order, "after step"));
  engine.RunFrame(0.02);
  EXPECT_EQ(order, (std::vector<std::string>{"after step", "end of frame"}));
}
