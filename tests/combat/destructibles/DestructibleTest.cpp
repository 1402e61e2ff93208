// A prop that shots and blasts break: health taken by each hit, the break that happens once however
// many hits land in the frame, the debris that falls, settles and is cleared away, the blast of an
// explosive one and the contents a crate drops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/destructibles/DestructibleFixture.h"
#include "core/loading/Loader.h"
#include "platform/base/Log.h"

namespace tolvar {
namespace {

using DestructibleTest = DestructibleWorld;

// Every case goes through Registered again, so the damage of one case does not carry over into the
// next.
TEST_F(DestructibleTest, HitsTakeHealthAndTheHitThatEmptiesItBreaksIt) {
  struct Case {
    std::vector<float> damages;
    float health;  // left after the hits
    bool broken;
  };
  // The numbers follow from a crate that starts at 30 health: 30 - 10 - 19.5 leaves 0.5 and it
  // stands, 30 - 10 - 20 leaves exactly 0 and it breaks. 30 - 45 gives -15, so health is not held
  // at zero, and hits of no damage change nothing.
  const Case cases[] = {
      {{10}, 20, false}, {{10, 19.5f}, 0.5f, false}, {{10, 20}, 0, true},  // exactly empty breaks it
      {{45}, -15, true}, {{0, 0, 0}, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.damages));
    Destructible& crate = Registered("Crate_1");
    // The result of each hit is kept apart, so that a kill reported one hit too early is caught as
    // well as one that is never reported.
    std::vector<bool> killed;
    for (float damage : c.damages) killed.push_back(crate.Damage(Shot(damage), HitOn(crate.gameObject())).killed);
    EXPECT_FLOAT_EQ(crate.destructibleData.health, c.health);
    EXPECT_EQ(crate.destructibleData.destroyed, c.broken);
    // Only the last hit can be the one that broke it.
    for (size_t i = 0; i + 1 < killed.size(); ++i) EXPECT_FALSE(killed[i]) << i;
    // back() needs at least one element, so a case added to the table must have at least one hit.
    EXPECT_EQ(killed.back(), c.broken);
  }
}

TEST_F(DestructibleTest, ShotsReachItThroughTheDamageDispatchAndShowItsImpact) {
  Destructible& barrel = Registered("ExplosiveBarrel_2");
  EXPECT_EQ(barrel.gameObject().layer(), Layer("Destructibles"));
  // The hit goes in through the projectiles' own entry and not through barrel.Damage, so finding
  // the Destructible from the object that was hit is tested too. The 15 left below means that this
  // barrel started at 20.
  ProjectileManager::ProjectileDamage(Shot(5), HitOn(barrel.gameObject()));
  EXPECT_FLOAT_EQ(barrel.destructibleData.health, 15);
  EXPECT_EQ(impacts_, std::vector<std::string>{"MetalHit"});
  EXPECT_EQ(ProjectileManager::hits["Destructible"], 1);
  // 50 is more than the 15 left, so this hit breaks it and the count of broken props goes from 0
  // to 1.
  ProjectileManager::ProjectileDamage(Shot(50), HitOn(barrel.gameObject()));
  EXPECT_TRUE(barrel.destructibleData.destroyed);
  EXPECT_EQ(DestructibleManager::destructiblesBroken, 1);
}

TEST_F(DestructibleTest, SeveralHitsAndBlastsInOneFrameBreakItOnce) {
  Destructible& barrel = Registered("ExplosiveBarrel_1");
  engine_.RunFrame(kFrame);
  // Two blasts and a bullet reach it in the same frame, then a direct kill.
  for (float damage : {100.0f, 100.0f, 35.0f}) barrel.Damage(Shot(damage), HitOn(barrel.gameObject()));
  // The first hit of 100 has already broken it, so the two later hits and this Kill all reach a
  // broken prop and must leave every count below at one.
  barrel.Kill();
  EXPECT_EQ(DestructibleManager::destructiblesBroken, 1);
  EXPECT_EQ(explosions_.size(), 1u);
  EXPECT_EQ(areaDamages_.size(), 1u);
  // One entry means that the prop's name and score were handed on once, not once for each hit that
  // would have been deadly.
  EXPECT_EQ(targets_, std::vector<std::string>{"ExplosiveBarrel 50"});
  // Its own blast reaching it on the next frames does nothing more.
  RunFrames(3);
  // The reference is still good here because a broken prop stays in the world until its debris
  // lifetime is over, and three frames are far less than that.
  barrel.Damage(Shot(100), HitOn(barrel.gameObject()));
  EXPECT_EQ(DestructibleManager::destructiblesBroken, 1);
  EXPECT_EQ(explosions_.size(), 1u);
  EXPECT_EQ(targets_.size(), 1u);
}

TEST_F(DestructibleTest, AnExplosiveOneGoesOffWithItsDataKindsWhereItStood) {
  Destructible& barrel = Registered("ExplosiveBarrel_1", {3, 0.5f, -2});
  barrel.Kill();
  // The count is asserted before the element is read, since indexing an empty vector would crash
  // the whole run instead of failing this test.
  ASSERT_EQ(explosions_.size(), 1u);
  EXPECT_EQ(explosions_[0].kind, "Default");
  EXPECT_EQ(explosions_[0].position, eng::Vector3(3, 0.5f, -2));
  ASSERT_EQ(areaDamages_.size(), 1u);
  EXPECT_EQ(areaDamages_[0].kind, "Small");
  EXPECT_EQ(areaDamages_[0].position, eng::Vector3(3, 0.5f, -2));
  EXPECT_FALSE(areaDamages_[0].credited) << "a barrel's blast is nobody's";

  // A crate's data names no blast: none is made.
  Registered("Crate_1").Kill();
  // The one entry left in each list is the barrel's from above, so the crate has added neither an
  // explosion nor a blast.
  EXPECT_EQ(explosions_.size(), 1u);
  EXPECT_EQ(areaDamages_.size(), 1u);
}

TEST_F(DestructibleTest, WithoutPiecesItIsFlungItselfChargedAndClearedAway) {
  Destructible& barrel = Registered("ExplosiveBarrel_1");
  // A handle reads as empty once its object is destroyed, which a plain reference could not tell
  // at the end of the test.
  eng::Handle<eng::GameObject> object = &barrel.gameObject();
  barrel.Kill();
  ASSERT_NE(DestructibleManager::debrisHolder(), nullptr);
  // The prop itself becomes the debris, so it is moved under the holder that keeps the debris
  // together.
  EXPECT_EQ(object->transform().parent(), &DestructibleManager::debrisHolder()->transform());
  eng::Rigidbody* body = object->GetComponent<eng::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(body->useGravity());
  const eng::MeshRenderer* renderer = object->GetComponent<eng::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sharedMaterial(), Loader::LoadMaterial("Effects/Debris_Material")) << "charred";
  RunFrames(6);
  EXPECT_GT(object->transform().position().y, 1.0f) << "flung up";
  // Together with the six frames above this goes a little past the barrel's debris lifetime.
  Seconds(2.2f);
  EXPECT_FALSE(object) << "cleared away after its lifetime";
}

TEST_F(DestructibleTest, ACrateBreaksIntoPiecesThatFallSettleAndAreClearedAway) {
  Destructible& crate = Registered("Crate_1", {0, 0.5f, 0});
  eng::Handle<eng::GameObject> object = &crate.gameObject();
  crate.Kill();
  std::vector<eng::GameObject*> pieces = DebrisPieces();
  // The loops below would pass without checking anything on an empty list, so the number of pieces
  // is settled first.
  ASSERT_EQ(pieces.size(), 5u);
  // The raw pointers in pieces must not be used once the pieces are cleared away; these handles
  // can still be asked then.
  std::vector<eng::Handle<eng::GameObject>> handles;
  for (eng::GameObject* piece : pieces) {
    handles.emplace_back(piece);
    EXPECT_EQ(piece->layer(), Layer("Effects")) << "shots and the camera pass through debris";
    EXPECT_NE(piece->GetComponent<eng::Rigidbody>(), nullptr);
    EXPECT_LT(eng::Vector3::Distance(piece->transform().position(), {0, 0.5f, 0}), 1.0f) << "made where it stood";
    // Coloured like the crate, a little darker.
    EXPECT_NEAR(piece->GetComponent<eng::MeshRenderer>()->color().r, 0.6f * 0.85f, 1e-4f);
  }
  // The crate itself is neither drawn nor hit any more.
  EXPECT_FALSE(object->GetComponent<eng::MeshRenderer>()->enabled());
  // The crate's object outlives the break, only hidden and without a collider; it goes together
  // with its pieces, as the check of the handle at the end shows.
  EXPECT_FALSE(object->GetComponent<eng::BoxCollider>()->enabled());

  // Late enough for the pieces to have landed, early enough for them to be there still: the
  // lifetime has to end between 1.8 s and the 2.6 s reached after the second wait.
  Seconds(1.8f);
  for (auto& piece : handles) {
    // Asserted and not just expected, because the next lines reach through the handle.
    ASSERT_TRUE(piece);
    EXPECT_LT(piece->transform().position().y, 0.6f) << "fallen to the street";
    EXPECT_GT(piece->transform().position().y, -0.1f) << "not through it";
    EXPECT_LT(piece->GetComponent<eng::Rigidbody>()->velocity().Magnitude(), 1.0f) << "settled";
  }
  Seconds(0.8f);
  for (auto& piece : handles) EXPECT_FALSE(piece) << "cleared away after the lifetime";
  EXPECT_FALSE(object);
  EXPECT_TRUE(DebrisPieces().empty());
}

TEST_F(DestructibleTest, PiecesWithoutATemplateAreLoggedAndThePropItselfIsFlung) {
  Destructible& lost = Registered("Lost_1");
  // The capture has to exist before the break, as that is when the missing template is reported.
  eng::LogCapture log;
  lost.Kill();
  EXPECT_TRUE(log.Contains("Lost_1: no debris template Prefabs/Props/NoSuchPiece_Prefab"))
      << ::testing::PrintToString(log.Messages());
  EXPECT_TRUE(DebrisPieces().empty());
  EXPECT_NE(lost.gameObject().GetComponent<eng::Rigidbody>(), nullptr);
  // A crate that breaks into pieces is hidden, but here the prop is its own debris and has to stay
  // visible while it flies.
  EXPECT_TRUE(lost.gameObject().GetComponent<eng::MeshRenderer>()->enabled());
  EXPECT_EQ(DestructibleManager::destructiblesBroken, 1);
}

TEST_F(DestructibleTest, DebrisOfANegativeLifetimeStays) {
  Destructible& wreck = Registered("Wreck_1");
  eng::Handle<eng::GameObject> object = &wreck.gameObject();
  wreck.Kill();
  EXPECT_EQ(DebrisPieces().size(), 3u);
  // Five seconds is about twice the time after which the barrel and the crate of the tests above
  // are gone.
  Seconds(5);
  EXPECT_EQ(DebrisPieces().size(), 3u);
  EXPECT_TRUE(object);
}

TEST_F(DestructibleTest, ACrateDropsItsContentsWhereItBrokeWithinItsReach) {
  Destructible& crate = Registered("Crate_4", {2, 0.5f, 5});
  crate.Damage(Shot(100), HitOn(crate.gameObject()));
  ASSERT_EQ(drops_.size(), 1u);
  EXPECT_EQ(drops_[0].position, eng::Vector3(2, 0.5f, 5));
  EXPECT_EQ(drops_[0].pickUps, (std::vector<std::string>{"CashSmall", "HealthSmall"}));
  // The half extent of a box of 1 m is (0.5, 0.5, 0.5), and its length is the root of 0.25 + 0.25
  // + 0.25 = 0.75, about 0.87 m.
  EXPECT_NEAR(drops_[0].radius, std::sqrt(0.75f), 1e-3f) << "the length of its collider's half extent";

  // Props without contents drop nothing.
  Registered("ExplosiveBarrel_1").Kill();
  EXPECT_EQ(drops_.size(), 1u);
}

TEST_F(DestructibleTest, ContentsWithNothingToReceiveThemAreReportedOnce) {
  // With the receiver taken away, both crates below break with contents and nobody to give them
  // to: two breaks, but one line in the log.
  DestructibleManager::addPickUps = nullptr;
  eng::LogCapture log;
  Registered("Crate_1").Kill();
  Registered("Crate_2", {3, 0.5f, 0}).Kill();
  EXPECT_EQ(log.Count("DestructibleManager.addPickUps"), 1);
  EXPECT_EQ(DestructibleManager::destructiblesBroken, 2) << "the breaks themselves go on";
}

}  // namespace
}  // namespace tolvar
