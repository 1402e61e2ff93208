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

Dictionary Projectiles(std::string_view entries) {
  Dictionary shared;
  TextLoader::LoadText("Projectiles_Begin\n" + std::string(entries) + "Projectiles_End\n", shared);
  return shared["Projectiles"].d();
}

class ProjectileDataTest : public ::testing::Test {
 protected:
  ProjectileDataTest() { RegisterProjectileTypes(eng::TypeRegistry::Get()); }
};

TEST_F(ProjectileDataTest, FieldTablesFollowTheRecordsOrder) {
  auto names = [](const char* cls) {
    std::vector<std::string> out;
    for (const eng::FieldInfo& f : eng::TypeRegistry::Get().Find(cls)->fields) out.push_back(f.name);
    return out;
  };
  EXPECT_EQ(names("HitData"), (std::vector<std::string>{"result", "gameObject", "direction", "position", "distance"}));
  EXPECT_EQ(
      names("ProjectileData"),
      (std::vector<std::string>{"prefab", "startPosition", "endPosition", "position", "speed", "direction", "damage",
                                "strength", "sourceStrength", "lifetime", "sourceLifeTime", "lifePercentage", "sound",
                                "trail", "explosion", "areaDamage", "target", "sender"}));
}

TEST_F(ProjectileDataTest, AnEmptyEntryKeepsEveryDefault) {
  ProjectileData data;
  GenericFunctionsScript::ParseDictionaryToClass(Dictionary{}, data);
  EXPECT_TRUE(data.prefab.empty());
  EXPECT_EQ(data.startPosition, eng::Vector3::Zero());
  EXPECT_EQ(data.direction, eng::Vector3::Zero());
  EXPECT_FLOAT_EQ(data.speed, 0);
  EXPECT_FLOAT_EQ(data.damage, 0);
  EXPECT_FLOAT_EQ(data.strength, 1);
  EXPECT_FLOAT_EQ(data.sourceStrength, 1);
  EXPECT_FLOAT_EQ(data.lifetime, 3);
  EXPECT_FLOAT_EQ(data.sourceLifeTime, 3);
  EXPECT_FLOAT_EQ(data.lifePercentage, 1);
  for (const std::string* s : {&data.sound, &data.trail, &data.explosion, &data.areaDamage}) EXPECT_EQ(*s, "None");
  EXPECT_EQ(data.target.get(), nullptr);
  EXPECT_EQ(data.sender.get(), nullptr);

  HitData hit;
  GenericFunctionsScript::ParseDictionaryToClass(Dictionary{}, hit);
  EXPECT_FALSE(hit.result);
  EXPECT_EQ(hit.gameObject.get(), nullptr);
  EXPECT_EQ(hit.direction, eng::Vector3::Up());
  EXPECT_EQ(hit.position, eng::Vector3::Zero());
  EXPECT_FLOAT_EQ(hit.distance, 0);
}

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
  for (const Case& c :
       {Case{"  X [#damage: 40]\n", "Got uninitialized float"}, Case{"  X [#prefab: 4]\n", "Got uninitialized string"},
        Case{"  X [#direction: 1.0]\n", "Got uninitialized list"}}) {
    ProjectileData data;
    try {
      GenericFunctionsScript::ParseDictionaryToClass(Projectiles(c.entry)["X"].d(), data);
      ADD_FAILURE() << c.entry << ": no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.entry << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace tolvar
