// A figure killed by a strong shot falls as one pushed body: staggered by the push and toppled over,
// it lies on the ground by the time it goes, never flung into the air or turned head over heels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ActorsFixture.h"
#include "actors/NpcBody.h"
#include "platform/base/Random.h"
#include "platform/physics/Rigidbody.h"

namespace tolvar::testing {
namespace {

using eng::Vector3;

using ThrownBodyTest = ActorsFixture;

TEST_F(ThrownBodyTest, AStrongShotTopplesTheBodyOntoTheGroundWithoutFlingingIt) {
  Hero({0, 0, -200});
  // Shots just strong enough to throw the body, a pistol's and a rifle's, each with the push's random
  // lift and turn drawn from a few seeds.
  for (const float strength : {1.0f, 1.2f, 1.5f}) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(::testing::Message() << "strength " << strength << ", seed " << seed);
      eng::Random::Seed(seed);
      Enemy& enemy = AddEnemy("EnemySoldier", {0, 0, 10}, {0, 0, 10});
      eng::GameObject& body = enemy.gameObject();
      ProjectileData shot;
      shot.damage = 1000;
      shot.strength = strength;
      shot.lifePercentage = 1;
      shot.position = {0, 1, 0};  // from the south, as the hero would shoot
      shot.direction = {0, 0, 1};
      ASSERT_TRUE(enemy.Damage(shot, HitData{}).killed);
      Frames(1);
      ASSERT_NE(body.GetComponent<eng::Rigidbody>(), nullptr);
      const Vector3 start = body.transform().position();
      float highest = 0, lowestUp = 1;
      const int frames = static_cast<int>(kNpcBodyLifetime * 60) - 6;
      for (int i = 0; i < frames; ++i) {
        Frames(1);
        highest = std::max(highest, body.transform().position().y - start.y);
        lowestUp = std::min(lowestUp, (body.transform().rotation() * Vector3::Up()).y);
      }
      EXPECT_LT(highest, 0.5f) << "flung into the air";
      EXPECT_GT(lowestUp, -0.3f) << "turned head over heels";
      const Vector3 up = body.transform().rotation() * Vector3::Up();
      EXPECT_LT(std::abs(up.y), 0.3f) << "still standing as it goes";
      EXPECT_LT(body.transform().position().y, 0.3f) << "lying above the ground";
      const Vector3 moved = body.transform().position() - start;
      EXPECT_LT(std::sqrt(moved.x * moved.x + moved.z * moved.z), 2.5f) << "pushed across the street";
      engine_->DestroyImmediate(body);
    }
  }
}

}  // namespace
}  // namespace tolvar::testing
