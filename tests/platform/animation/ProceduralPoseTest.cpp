/*
 * Plays animator states on two template figures, runs whole engine frames and reads the transforms
 * back to see what pose was written. Walker is checked mainly by the local angles of its limbs,
 * Jointed by the world positions and directions of its bones against those of the standing figure.
 * The pose follows the animator's states, layer weights and parameters, so a test sets these first
 * and looks after at least one frame. GoLimp is the exception and changes the limbs at once.
 */
#include "AnimationTestSupport.h"
#include "platform/animation/ProceduralPose.h"
#include "platform/animation/Ragdoll.h"
#include "platform/base/Log.h"

#include <map>
#include <string>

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
  // Turns the hanging direction by the limb's local rotation and takes its angle in the y-z plane,
  // in degrees. Hanging straight gives 0; a limb swung 30° forwards gives down = (0, -0.87, 0.5)
  // and atan2(0.5, 0.87) = 30°.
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
    // Near the middle of the swing both angles are close to zero and the sign of their product
    // tells little, so those frames are left out.
    if (std::abs(left) > 1.0f) {
      EXPECT_LT(left * Pitch("LeftArm"), 0.0f);  // arm against leg
    }
    widest = std::max(widest, std::abs(left));
  }
  EXPECT_GT(widest, 25.0f);
  EXPECT_LE(widest, 35.01f);
  // The hip stays put while the leg swings about it.
  Transform& leg = Limb("LeftLeg");
  // The leg's origin lies 0.45 below the hip, so going 0.45 up along the turned leg has to lead
  // back to the same hip point. At rest that is 0.45 + 0.45 = 0.9 high.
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
  // Without the time of 0, a state that is already playing would go on from where it is, with no
  // new kick.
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
  // The system is added before this first frame because Ragdoll reports its starting state here,
  // with one call for each of four limbs. The list is cleared afterwards so that the next count
  // covers SetRagdoll alone.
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
  // Set while the animator is off and not set again: the value is kept, and the legs swing from it
  // once the ragdoll ends.
  animator->SetFloat("Vertical", 1.0f);
  Frames(10);
  EXPECT_NEAR(Pitch("LeftLeg"), 0.0f, 1e-3f);  // limbs are the physics' now

  // The message reaches the same method by name, with the bool as its argument, and switches the
  // animator back on.
  figure->SendMessage("SetRagdoll", MessageArg{false});
  EXPECT_FALSE(ragdoll->isRagdoll());
  EXPECT_TRUE(animator->enabled());
  Frames(10);
  EXPECT_GT(std::abs(Pitch("LeftLeg")), 1.0f);
}

namespace {

// A jointed figure: bones with their origins at the joints (hips → spine → arms, legs with knees and
// feet, hands whose +z runs down the arm), posed through the default state-name lists.
class JointedPoses : public AnimationTest {
 protected:
  // The figure stands for one frame before its bones are recorded, so rest holds world positions
  // of the standing pose. A test that compares another bone has to add it to this list first:
  // rest[...] makes a new default entry for a name it does not hold.
  void SetUp() override {
    AnimationTest::SetUp();
    GameObject* proto = engine.resources().LoadTemplate("Prefabs/Jointed");
    ASSERT_NE(proto, nullptr);
    figure = &engine.Instantiate(*proto);
    animator = figure->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->hasController());
    engine.RunFrame(0.02);
    for (const char* bone : {"Hips", "Spine", "LeftLeg", "LeftFoot", "RightFoot", "RightArm", "RightHand"}) {
      rest[bone] = Bone(bone).position();
    }
  }
  void TearDown() override { AnimatorController::ClearCache(); }

  // A missing bone is reported as a failure, and the figure's root is returned so that the test
  // can go on without a null reference.
  Transform& Bone(const std::string& name) {
    Transform* found = Find(figure->transform(), name);
    EXPECT_NE(found, nullptr) << name;
    return found ? *found : figure->transform();
  }
  static Transform* Find(Transform& t, const std::string& name) {
    for (Transform* child : t.children()) {
      if (child->gameObject().name() == name) return child;
      if (Transform* below = Find(*child, name)) return below;
    }
    return nullptr;
  }
  Vector3 Pos(const std::string& name) { return Bone(name).position(); }
  // Gives a bone's own direction in world space. For a unit vector each component is the cosine of
  // the angle to that world axis: an up vector with y above 0.999 is within about 2.6° of upright.
  Vector3 Axis(const std::string& name, Vector3 local) { return Bone(name).rotation() * local; }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }

  GameObject* figure = nullptr;
  Animator* animator = nullptr;
  std::map<std::string, Vector3> rest;
};

}  // namespace

// Landing lowers the hips by 0.15 while the feet stay where they stood, so the legs have to bend
// to take up the difference. Moving the whole figure down would push the feet below their rest
// height.
TEST_F(JointedPoses, AJumpTucksTheKneesUpAndALandingDipsWithTheFeetKeptOnTheGround) {
  animator->Play("Jump", 0);
  Frames(3);
  EXPECT_GT(Pos("LeftLeg").y, rest["LeftLeg"].y + 0.15f) << "knee raised";
  EXPECT_GT(Pos("LeftFoot").y, rest["LeftFoot"].y + 0.1f) << "foot off the ground";

  animator->Play("Land", 0, 0.25f);  // the bottom of the dip
  // A step of 1e-4 s writes the pose and leaves the clip practically at 0.25, where a normal frame
  // of 0.02 s would carry it further on.
  Frames(1, 1e-4);
  EXPECT_NEAR(Pos("Hips").y, rest["Hips"].y - 0.15f, 0.01f);
  for (const char* foot : {"LeftFoot", "RightFoot"}) {
    EXPECT_NEAR(Pos(foot).y, rest[foot].y, 0.01f) << foot;
    EXPECT_NEAR(Pos(foot).z, rest[foot].z, 0.03f) << foot;
    EXPECT_GT(Axis(foot, Vector3::Up()).y, 0.999f) << foot << " flat on the ground";
  }
  Frames(30);  // the clip has ended: standing again
  EXPECT_NEAR(Pos("Hips").y, rest["Hips"].y, 1e-3f);
}

TEST_F(JointedPoses, HoldingStatesPutTheHandsWhereEachKindOfWeaponIsCarried) {
  struct Case {
    const char* state;
    float minForward, maxForward;  // how far ahead of the shoulder the right hand is
    float heightTolerance;         // about the shoulder's height
  };
  const Case cases[] = {
      {"Pistol", 0.5f, 0.6f, 0.05f},     // one arm straight out
      {"Rifle", 0.15f, 0.4f, 0.12f},     // the grip hand at the shoulder
      {"Launcher", 0.05f, 0.3f, 0.15f},  // the tube on the shoulder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    animator->Play(c.state, 1);
    Frames(2);
    Vector3 hand = Pos("RightHand"), shoulder = Pos("RightArm");
    EXPECT_NEAR(hand.y, shoulder.y, c.heightTolerance);
    // The figure faces +z, so the difference in z is the reach ahead of the shoulder. A hand 0.55
    // ahead passes as Pistol, between 0.5 and 0.6, and would fail as Rifle, whose grip must stay
    // under 0.4.
    EXPECT_GT(hand.z - shoulder.z, c.minForward);
    EXPECT_LT(hand.z - shoulder.z, c.maxForward);
    EXPECT_GT(Axis("RightHand", Vector3::Forward()).z, 0.97f) << "what the hand holds points forwards";
    if (std::string(c.state) == "Rifle") {
      Vector3 left = Pos("LeftHand");
      EXPECT_GT(left.z, hand.z + 0.05f) << "the other hand further out, under the barrel";
      EXPECT_GT(left.x, 0.0f) << "reaching across to the gun's side";
    }
  }
  animator->Play("Empty", 1);
  Frames(1);
  EXPECT_NEAR((Pos("RightHand") - rest["RightHand"]).Magnitude(), 0.0f, 1e-3f) << "the arm hangs again";
}

TEST_F(JointedPoses, AShotKicksTheGunUpAndItSettlesBackLevel) {
  animator->Play("PistolFire", 1, 0.0f);
  Frames(1);
  // The y of the forward axis is the sine of its angle above level, so 0.25 asks for a kick of
  // more than 14.5°, and the 0.05 below allows less than 3°.
  EXPECT_GT(Axis("RightHand", Vector3::Forward()).y, 0.25f) << "kicked up";
  Frames(20);  // the clip is over
  EXPECT_NEAR(Axis("RightHand", Vector3::Forward()).y, 0.0f, 0.05f);
  animator->Play("PistolFire", 1, 0.0f);  // the next shot kicks again
  Frames(1);
  EXPECT_GT(Axis("RightHand", Vector3::Forward()).y, 0.25f);
}

TEST_F(JointedPoses, HitsFlinchAwayFromTheirSideAndRecover) {
  struct Case {
    const char* state;
    Vector3 lean;  // where the top of the spine goes
  };
  // Each lean is a world axis, so the dot product picks one signed component of the spine's up
  // vector. For Hit3 it is up.x, and more than 0.2 means a lean of over 11.5° to that side;
  // standing upright gives 0.
  const Case cases[] = {{"Hit1", {0, 0, -1}}, {"Hit2", {0, 0, 1}}, {"Hit3", {1, 0, 0}}, {"Hit4", {-1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    animator->Play(c.state, 0, 0.5f);
    Frames(1, 1e-4);
    Vector3 up = Axis("Spine", Vector3::Up());
    EXPECT_GT(Vector3::Dot(up, c.lean), 0.2f);
    Frames(30);
    EXPECT_GT(Axis("Spine", Vector3::Up()).y, 0.999f) << "upright again when the clip is over";
  }
}

TEST_F(JointedPoses, DeathsTopplePastTheFeetInFourDirectionsAndEndLyingDown) {
  struct Case {
    const char* state;
    Vector3 headward;  // where the fallen figure's head lies, from its feet
    float height;      // of the head: on the back or front, or on a shoulder
  };
  const Case cases[] = {{"Death1", {0, 0, -1}, 0.1f},
                        {"Death2", {0, 0, 1}, 0.1f},
                        {"Death3", {-1, 0, 0}, 0.3f},
                        {"Death4", {1, 0, 0}, 0.3f}};
  ProceduralPose* pose = figure->GetComponent<ProceduralPose>();
  // The spread of 40° leaves room for the check that one arm ends more than 30° from the spine.
  // The side height of 0.3 is the head height expected in the Death3 and Death4 rows.
  pose->deathSpread = 40.0f;
  pose->lyingSideHeight = 0.3f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    animator->Play(c.state, 0, 0.0f);
    Frames(60);
    Vector3 up = Axis("Spine", Vector3::Up());
    EXPECT_GT(Vector3::Dot(up, c.headward), 0.97f);
    EXPECT_NEAR(Pos("Head").y, c.height, 0.05f) << "lying on the ground, lifted by the lying height";
    EXPECT_FLOAT_EQ(figure->GetComponent<ProceduralPose>()->fall(), 1.0f);
    // An arm is flung out, and none lies below the ground.
    EXPECT_GT(std::max(Quaternion::Angle(Bone("RightArm").rotation(), Bone("Spine").rotation()),
                       Quaternion::Angle(Bone("LeftArm").rotation(), Bone("Spine").rotation())),
              30.0f);
    for (const char* hand : {"LeftHand", "RightHand"}) EXPECT_GT(Pos(hand).y, 0.0f) << hand;
    animator->Play("Idle", 0);  // up again for the next case
    Frames(1);
    EXPECT_NEAR((Pos("Hips") - rest["Hips"]).Magnitude(), 0.0f, 1e-3f);
  }
}

// Killed while aiming, a figure falls as one killed with empty hands: the arms leave the gun's hold.
TEST_F(JointedPoses, AFigureKilledWhileAimingLetsGoOfTheAimAsItFalls) {
  std::map<std::string, Vector3> unarmed;
  // Empty has to come first: its pass fills unarmed, and the later passes are compared with it.
  // The test never lowers the upper layer's weight, so the arms have to leave the aim through the
  // fall itself.
  for (const char* upper : {"Empty", "PistolFire", "Rifle"}) {
    SCOPED_TRACE(upper);
    animator->Play(upper, 1, 0.0f);
    animator->Play("Death1", 0, 0.0f);
    Frames(2);
    if (std::string(upper) != "Empty") {
      EXPECT_GT(Pos("RightHand").z - Pos("RightArm").z, 0.1f) << "still aiming as the fall begins";
    }
    Frames(60);
    for (const char* hand : {"LeftHand", "RightHand"}) {
      if (std::string(upper) == "Empty") {
        unarmed[hand] = Pos(hand);
      } else {
        EXPECT_NEAR((Pos(hand) - unarmed[hand]).Magnitude(), 0.0f, 1e-3f) << hand;
      }
    }
    animator->Play("Idle", 0);
    animator->Play("Empty", 1);
    Frames(1);
  }
}

// A figure thrown as one body goes limp where it stands, and its animator's later steps leave the
// loose limbs alone while the body's physics topples it.
TEST_F(JointedPoses, GoingLimpLoosensTheLimbsOnceWithoutTopplingTheFigure) {
  ProceduralPose* pose = figure->GetComponent<ProceduralPose>();
  pose->deathSpread = 40.0f;
  animator->Play("PistolFire", 1, 0.0f);
  Frames(2);
  // The checks follow with no frame between, so GoLimp itself has to loosen the limbs as well as
  // turn the pose off.
  pose->GoLimp();
  EXPECT_FALSE(pose->enabled());
  EXPECT_GT(Axis("Spine", Vector3::Up()).y, 0.999f) << "the pose does not topple the figure";
  EXPECT_NEAR((Pos("Hips") - rest["Hips"]).Magnitude(), 0.0f, 1e-3f);
  EXPECT_GT(std::max(Quaternion::Angle(Bone("RightArm").rotation(), Bone("Spine").rotation()),
                     Quaternion::Angle(Bone("LeftArm").rotation(), Bone("Spine").rotation())),
            30.0f)
      << "an arm flung out";
  EXPECT_LT(Pos("RightHand").z - Pos("RightArm").z, 0.3f) << "the gun arm no longer aims";
  const Vector3 hand = Pos("RightHand");
  // This input would start the stride and move the arms if the pose were still being written.
  animator->SetFloat("Vertical", 1.0f);
  Frames(10);
  EXPECT_NEAR((Pos("RightHand") - hand).Magnitude(), 0.0f, 1e-5f) << "the animator stood the limbs up again";
}

TEST_F(JointedPoses, TheStrideRunsAlongTheDirectionOfTravel) {
  struct Case {
    float h, v;
    bool sideways;
  };
  const Case cases[] = {{0, 1, false}, {0, -1, false}, {1, 0, true}, {-1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
    animator->SetFloat("Horizontal", c.h);
    animator->SetFloat("Vertical", c.v);
    animator->Play("Run", 0);
    float alongX = 0.0f, alongZ = 0.0f;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      // Keeps the foot's furthest distance from rest on each axis, without its sign, so running
      // forwards and backwards have the same limits.
      Vector3 d = Pos("LeftFoot") - rest["LeftFoot"];
      alongX = std::max(alongX, std::abs(d.x));
      alongZ = std::max(alongZ, std::abs(d.z));
    }
    if (c.sideways) {
      EXPECT_GT(alongX, 0.2f);
      EXPECT_GT(alongX, 2.0f * alongZ);
    } else {
      EXPECT_GT(alongZ, 0.3f);
      EXPECT_GT(alongZ, 2.0f * alongX);
    }
    // Zero input for 60 frames, 1.2 s, lets the stride die down, so that one direction does not
    // reach into the next case's maxima.
    animator->SetFloat("Horizontal", 0.0f);
    animator->SetFloat("Vertical", 0.0f);
    Frames(60);
  }
}

TEST_F(JointedPoses, TurningTheSpineAfterEachStepDoesNotAccumulate) {
  // Aiming turns the spine in the late phase, after the pose was written.
  animator->Play("Rifle", 1);
  Frames(2);
  Vector3 held = Pos("RightHand");
  // If each step built on the rotation it found, 50 turns of -10° would add up to -500°. The
  // single frame after the loop has no turn following it, so it has to show the plain hold again.
  for (int i = 0; i < 50; ++i) {
    Frames(1);
    Transform& spine = Bone("Spine");
    spine.SetLocalRotation(spine.localRotation() * Quaternion::AngleAxis(-10.0f, Vector3::Right()));
  }
  Frames(1);
  EXPECT_NEAR((Pos("RightHand") - held).Magnitude(), 0.0f, 1e-3f);
  EXPECT_GT(Axis("Spine", Vector3::Up()).y, 0.999f);
}

TEST_F(JointedPoses, StandingStillBreathesWithTheBodyAlone) {
  figure->GetComponent<ProceduralPose>()->idleSway = 3.0f;
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 200; ++i) {  // four seconds: more than one breath
    Frames(1);
    Vector3 up = Axis("Spine", Vector3::Up());
    float pitch = std::atan2(up.z, up.y) * 180.0f / 3.14159265f;
    lowest = std::min(lowest, pitch);
    highest = std::max(highest, pitch);
    for (const char* foot : {"LeftFoot", "RightFoot"}) {
      ASSERT_NEAR((Pos(foot) - rest[foot]).Magnitude(), 0.0f, 1e-4f) << foot << " at frame " << i;
    }
  }
  // The sway goes to both sides of its middle, so an idleSway of 3 gives a range of up to 2 × 3 =
  // 6°.
  EXPECT_GT(highest - lowest, 5.0f);
  EXPECT_LT(highest - lowest, 6.01f);
}

TEST_F(JointedPoses, TheRunClipsTimeSetsTheStrideSoFootstepEventsFallWithTheFeet) {
  animator->SetFloat("Vertical", 1.0f);
  animator->Play("Run", 0);
  // The stride needs time to grow, so it is brought to full width first. The jumps to 0.25 and
  // 0.75 then only choose the phase: half a loop apart, the feet swap places.
  Frames(40);  // the stride at its widest
  struct Case {
    float clipTime;
    const char* ahead;
    const char* behind;
  };
  for (const Case& c : {Case{0.25f, "LeftFoot", "RightFoot"}, Case{0.75f, "RightFoot", "LeftFoot"}}) {
    SCOPED_TRACE(c.clipTime);
    animator->Play("Run", 0, c.clipTime);
    Frames(1, 1e-4);
    EXPECT_GT(Pos(c.ahead).z, rest[c.ahead].z + 0.3f);
    EXPECT_LT(Pos(c.behind).z, rest[c.behind].z - 0.3f);
  }
}
