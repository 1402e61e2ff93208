// Character records filled from the content text by field name.
#include <gtest/gtest.h>

#include "combat/characters/CharacterData.h"
#include "combat/characters/CharacterTypes.h"
#include "core/data/DataError.h"
#include "core/data/TextLoader.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {
namespace {

// Wraps the entries in the section markers, loads them as content text and returns the
// "Characters" dictionary. Each entry must end with its own newline, because the end marker is
// appended straight after it.
Dictionary Characters(std::string_view entries) {
  Dictionary shared;
  TextLoader::LoadText("Characters_Begin\n" + std::string(entries) + "Characters_End\n", shared);
  return shared["Characters"].d();
}

// Registers the character types in the constructor, so they are in the registry before a test body
// parses anything.
class CharacterDataTest : public ::testing::Test {
 protected:
  CharacterDataTest() { RegisterCharacterTypes(eng::TypeRegistry::Get()); }
};

TEST_F(CharacterDataTest, KeysFillTheirFieldsAndTheRestKeepDefaults) {
  Dictionary characters = Characters(
      "  EnemySoldier [#prefab: Soldier, #weapon: AK47, #AIData: Soldier, #health: 60.0, #speed: 6.5, "
      "#score: 150, #godMode: true, #spawners: [Ammo, Reinforcements], #pickUps: [Cash], #colour: 3]\n");
  CharacterData data;
  GenericFunctionsScript::ParseDictionaryToClass(characters["EnemySoldier"].d(), data);
  EXPECT_EQ(data.prefab, "Soldier");
  EXPECT_EQ(data.weapon, "AK47");
  EXPECT_EQ(data.AIData, "Soldier");
  EXPECT_FLOAT_EQ(data.health, 60);
  EXPECT_FLOAT_EQ(data.speed, 6.5f);
  EXPECT_EQ(data.score, 150);
  EXPECT_TRUE(data.godMode);
  EXPECT_EQ(data.spawners, (std::vector<std::string>{"Ammo", "Reinforcements"}));
  EXPECT_EQ(data.pickUps, (std::vector<std::string>{"Cash"}));
  // Not named: defaults. The unknown key is ignored.
  EXPECT_FLOAT_EQ(data.maxHealth, 100);
  EXPECT_FLOAT_EQ(data.jumpHeight, 10);
  EXPECT_TRUE(data.explosive.empty());
}

// Kinds are matched strictly, with no conversion: 60 without a decimal point is not accepted for
// the float health, 1.5 is not accepted for the int score, and a bare word is not taken as a list
// of one.
TEST_F(CharacterDataTest, AnEntryOfTheWrongKindIsAnError) {
  struct Case {
    const char* entry;
    const char* message;
  };
  for (const Case& c :
       {Case{"  X [#health: 60]\n", "Got uninitialized float"}, Case{"  X [#score: 1.5]\n", "Got uninitialized int"},
        Case{"  X [#spawners: Ammo]\n", "Got uninitialized list"}}) {
    CharacterData data;
    try {
      GenericFunctionsScript::ParseDictionaryToClass(Characters(c.entry)["X"].d(), data);
      // Without this line a parse that throws nothing would let the case pass unnoticed.
      ADD_FAILURE() << c.entry << ": no error";
    } catch (const DataError& e) {
      // Looks for the text anywhere in the message, so the error may say more around it, such as
      // where the entry stands.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.entry << ": " << e.what();
    }
  }
}

// The entry names one radius of three. attackRadius becomes 15, while homeRadius and
// sourceAttackRadius stay at their defaults of 50 and 10.
TEST_F(CharacterDataTest, EnemyRadiiFillByName) {
  Dictionary ai = Characters("  Soldier [#attackRadius: 15.0]\n");
  CharacterEnemyData data;
  GenericFunctionsScript::ParseDictionaryToClass(ai["Soldier"].d(), data);
  EXPECT_FLOAT_EQ(data.attackRadius, 15);
  EXPECT_FLOAT_EQ(data.homeRadius, 50);
  EXPECT_FLOAT_EQ(data.sourceAttackRadius, 10);
}

}  // namespace
}  // namespace tolvar
