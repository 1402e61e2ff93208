// `tolvar --demo figure` holds every copy of the hero in the pose it is labelled with.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "app/demos/FigureDemo.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Engine.h"

using namespace eng;

TEST(FigureDemo, EveryCopyPlaysThePoseItShows) {
  tolvar::RegisterGameTypes(TypeRegistry::Get());
  Engine::Options o;
  o.assets = TOLVAR_TEST_ASSETS;
  o.headless = true;
  Engine engine(o);
  ASSERT_TRUE(tolvar::StartFigureDemo(engine));
  engine.RunFrame(0.02);
  auto* demo = engine.Find("Figure Demo")->GetComponent<tolvar::FigureDemo>();
  ASSERT_NE(demo, nullptr);
  ASSERT_GE(demo->figures().size(), 18u);
  // Sixty steps of 0.02 s make 1.2 s of game time, in which the animators can leave their first
  // states before these are read.
  for (int i = 0; i < 60; ++i) engine.RunFrame(0.02);
  for (const auto& shown : demo->figures()) {
    SCOPED_TRACE(shown.pose);
    Animator* a = shown.animator.get();
    ASSERT_NE(a, nullptr);
    std::string base = a->GetCurrentStateInfo(0).name, next = a->GetNextStateInfo(0).name;
    std::string upper = a->GetCurrentStateInfo(1).name;
    // rfind from position 0 is a prefix test, so each label that starts with "Run" is held to the
    // one base state "Run".
    if (shown.pose.rfind("Run", 0) == 0) {
      EXPECT_EQ(base, "Run");
    } else if (shown.pose.rfind("Tolvar", 0) == 0 || shown.pose == "Idle" || shown.pose == "Fall") {
      // The base layer may still be blending, so the pose counts as the current state or as the
      // one being entered.
      EXPECT_TRUE(base == shown.pose || next == shown.pose) << base;
    } else if (a->HasState(1, shown.pose)) {
      EXPECT_EQ(upper, shown.pose);
    }
  }
}
