#include "AnimationTestSupport.h"
#include "platform/animation/ProceduralPose.h"
#include "platform/animation/Ragdoll.h"
#include "platform/base/Log.h"

using namespace eng;
using namespace animtest;

namespace {

class Poses : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    GameObject* proto = engine.resources().LoadTemplate("Prefabs/Walker");
    ASSERT_NE(proto, nullptr);
    figure = &engine.Instantiate(*proto);
    animator = figure->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->hasController());
  }
  void TearDown() override { AnimatorController::ClearCache(); }

  Transform& Limb(const char* name) { return *figure->transform().Find(name); }
  float Pitch(const char* name) {
    Vector3 down = Limb(name).localRotation() * Vector3::Down();
    return std::atan2(down.z, -down.y) * 180.0f / 3.14159265f;  // + when the limb's lower end swings forwards
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
  }

  GameObject* figure = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(Poses, StandingStillKeepsTheRestPose) {
  Frames(20);
  for (const char* limb : {"LeftLeg", "RightLeg", "LeftArm", "RightArm"}) {
    EXPECT_NEAR(Pitch(limb), 0.0f, 1e-3f) << limb;
  }
  EXPECT_NEAR(Limb("LeftLeg").localPosition().y, 0.45f, 1e-5f);
}

TEST_F(Poses, SpeedSwingsLegsAndArmsInOpposition) {
  animator->SetFloat("Vertical", 1.0f);
  float widest = 0.0f;
  for (int i = 0; i < 50; ++i) {
    engine.RunFrame(0.02);
    float left = Pitch("LeftLeg");
    EXPECT_NEAR(left, -Pitch("RightLeg"), 1e-2f);
    if (std::abs(left) > 1.0f) {
      EXPECT_LT(left * Pitch("LeftArm"), 0.0f);  // arm against leg
    }
    widest = std::max(widest, std::abs(left));
  }
  EXPECT_GT(widest, 25.0f);
  EXPECT_LE(widest, 35.01f);
  // The hip stays put while the leg swings about it.
  Transform& leg = Limb("LeftLeg");
  Vector3 hip = leg.localPosition() + (leg.localRotation() * Vector3::Up()) * 0.45f;
  EXPECT_NEAR((hip - Vector3(-0.15f, 0.9f, 0.0f)).Magnitude(), 0.0f, 1e-4f);

  animator->SetFloat("Vertical", 0.0f);  // stopping eases the stride out
  Frames(60);
  EXPECT_LT(std::abs(Pitch("LeftLeg")), 1.0f);
}

TEST_F(Poses, FiringAimsTheArmsWithARecoilAndDeathTopplesTheFigure) {
  animator->SetBool("Fire1", true);
  Frames(1);
  float kicked = Pitch("RightArm");
  Frames(20);  // the fire clip ended: aimed, no more kick
  EXPECT_NEAR(Pitch("RightArm"), 80.0f, 0.5f);
  EXPECT_GT(kicked, 85.0f);
  animator->Play("Fire", 1, 0.0f);  // the next shot restarts the clip and kicks again
  Frames(1);
  EXPECT_GT(Pitch("RightArm"), 85.0f);

  animator->SetLayerWeight(1, 0.0f);  // death switches the upper body off
  animator->SetBool("Death1", true);
  Frames(60);
  // The arms hang along the fallen body again.
  EXPECT_NEAR(Quaternion::Angle(Limb("RightArm").localRotation(), Limb("Body").localRotation()), 0.0f, 1.0f);
  Vector3 bodyUp = Limb("Body").localRotation() * Vector3::Up();
  EXPECT_LT(bodyUp.y, 0.05f);   // lying down
  EXPECT_LT(bodyUp.z, -0.95f);  // on its back
  EXPECT_LT(Limb("Head").localPosition().y, 0.3f);
  EXPECT_FLOAT_EQ(figure->GetComponent<ProceduralPose>()->fall(), 1.0f);
}

TEST_F(Poses, ARagdollStopsTheAnimationAndHandsTheLimbsToPhysics) {
  struct FakePhysics : RagdollSwitch {
    std::vector<std::pair<std::string, bool>> calls;
    void SetLimp(GameObject& part, bool limp) override { calls.emplace_back(part.name(), limp); }
  };
  auto& physics = engine.AddSystem<FakePhysics>();
  Ragdoll* ragdoll = figure->GetComponent<Ragdoll>();
  ASSERT_NE(ragdoll, nullptr);
  Frames(1);  // Start applies the template's state: animated
  ASSERT_EQ(physics.calls.size(), 4u);
  EXPECT_EQ(physics.calls[0], (std::pair<std::string, bool>{"LeftLeg", false}));
  physics.calls.clear();

  ragdoll->SetRagdoll(true);
  EXPECT_TRUE(ragdoll->isRagdoll());
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(figure->GetComponent<ProceduralPose>()->enabled());
  ASSERT_EQ(physics.calls.size(), 4u);
  EXPECT_EQ(physics.calls[3], (std::pair<std::string, bool>{"RightArm", true}));
  animator->SetFloat("Vertical", 1.0f);
  Frames(10);
  EXPECT_NEAR(Pitch("LeftLeg"), 0.0f, 1e-3f);  // limbs are the physics' now

  figure->SendMessage("SetRagdoll", MessageArg{false});
  EXPECT_FALSE(ragdoll->isRagdoll());
  EXPECT_TRUE(animator->enabled());
  Frames(10);
  EXPECT_GT(std::abs(Pitch("LeftLeg")), 1.0f);
}
