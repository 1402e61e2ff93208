// Shot and hit records filled from the content text by field name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "core/data/DataError.h"
#include "core/data/TextLoader.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {
namespace {

// Wraps the given entries in the Begin and End lines of a "Projectiles" block and returns the
// parsed block. Each entry must end with its own newline, because the End line is appended
// straight after it.
Dictionary Projectiles(std::string_view entries) {
  Dictionary shared;
  TextLoader::LoadText("Projectiles_Begin\n" + std::string(entries) + "Projectiles_End\n", shared);
  return shared["Projectiles"].d();
}

class ProjectileDataTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so this registration runs again before every test
  // body.
  ProjectileDataTest() { RegisterProjectileTypes(eng::TypeRegistry::Get()); }
};

TEST_F(ProjectileDataTest, KeysFillTheirFieldsAndTheRestKeepDefaults) {
  Dictionary projectiles = Projectiles(
      "  RpgRocket [#prefab: RpgRocket, #speed: 60.0, #damage: 40.0, #strength: 2.5, #lifetime: 6.0, "
      "#sound: RocketLoop, #trail: RocketTrail, #explosion: Default, #areaDamage: Large, "
      "#startPosition: [1.0, 2.0, 3.0], #colour: 3]\n");
  ProjectileData data;
  GenericFunctionsScript::ParseDictionaryToClass(projectiles["RpgRocket"].d(), data);
  EXPECT_EQ(data.prefab, "RpgRocket");
  EXPECT_FLOAT_EQ(data.speed, 60);
  EXPECT_FLOAT_EQ(data.damage, 40);
  EXPECT_FLOAT_EQ(data.strength, 2.5f);
  EXPECT_FLOAT_EQ(data.lifetime, 6);
  EXPECT_EQ(data.sound, "RocketLoop");
  EXPECT_EQ(data.trail, "RocketTrail");
  EXPECT_EQ(data.explosion, "Default");
  EXPECT_EQ(data.areaDamage, "Large");
  EXPECT_EQ(data.startPosition, eng::Vector3(1, 2, 3));
  // Not named: defaults (the launch copies are the manager's job). The unknown key is ignored.
  EXPECT_FLOAT_EQ(data.sourceStrength, 1);
  EXPECT_FLOAT_EQ(data.sourceLifeTime, 3);
  EXPECT_EQ(data.endPosition, eng::Vector3::Zero());
}

TEST_F(ProjectileDataTest, AnEntryOfTheWrongKindIsAnError) {
  struct Case {
    const char* entry;
    const char* message;
  };
  // Each entry gives one field a value of another kind: a whole number for a float, a number for a
  // string and a single float for a list. So 40 is refused where 40.0 in the test above is
  // accepted.
  for (const Case& c :
       {Case{"  X [#damage: 40]\n", "Got uninitialized float"}, Case{"  X [#prefab: 4]\n", "Got uninitialized string"},
        Case{"  X [#direction: 1.0]\n", "Got uninitialized list"}}) {
    ProjectileData data;
    try {
      GenericFunctionsScript::ParseDictionaryToClass(Projectiles(c.entry)["X"].d(), data);
      // Reached only when nothing was thrown. ADD_FAILURE does not end the test, so the remaining
      // cases still run.
      ADD_FAILURE() << c.entry << ": no error";
    } catch (const DataError& e) {
      // Looks for the message as a part of the full text, so the error may say more around it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.entry << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace tolvar
