// Camera records filled from the content text by field name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/cameras/CameraData.h"
#include "combat/cameras/CameraMouseSettings.h"
#include "combat/cameras/CameraSettings.h"
#include "combat/cameras/CameraTypes.h"
#include "core/data/DataError.h"
#include "core/data/TextLoader.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {
namespace {

// Wraps the entries in the section's _Begin and _End markers, loads them into a fresh dictionary
// and hands back that one section by value, so the result outlives the local. The entries must end
// with a newline, or the _End marker would run on from the last entry's line.
Dictionary Section(std::string_view section, std::string_view entries) {
  Dictionary shared;
  TextLoader::LoadText(std::string(section) + "_Begin\n" + std::string(entries) + std::string(section) + "_End\n",
                       shared);
  return shared[std::string(section)].d();
}

class CameraRecordsTest : public ::testing::Test {
 protected:
  // gtest builds the fixture anew for each test, so this registration is repeated before every
  // body and has to bear being repeated.
  CameraRecordsTest() { RegisterCameraTypes(eng::TypeRegistry::Get()); }
};

// One preset entry carries keys of both CameraData and CameraSettingsFollow; each record takes its own.
TEST_F(CameraRecordsTest, APresetFillsBothRecordsAndTheRestKeepTheirValues) {
  // #colour belongs to neither record, and each parse also meets the other record's keys. A key
  // without a matching field must therefore be passed over, not raised as an error.
  Dictionary cameras = Section("Cameras",
                               "  Cinematic [#state: None, #useUnscaledDeltaTime: true, #shake: false, "
                               "#lerp: true, #fov: 45.0, #targetName: Dummy, #positionOffset: [0.0, 2.0, -4.5], "
                               "#lerpMultiplier: [5.0, 6.0, 7.0], #rayCastLayers: 1, #mouseSettings: Free, "
                               "#colour: 3]\n");
  CameraData data;
  // Set by hand before the parse: the entry names no id, so finding 1 again shows that only the
  // named fields are written.
  data.id = 1;
  data.shakeIntensity = 4;  // not named by the preset: kept
  GenericFunctionsScript::ParseDictionaryToClass(cameras["Cinematic"].d(), data);
  EXPECT_EQ(data.state, CameraState::None);
  EXPECT_TRUE(data.useUnscaledDeltaTime);
  EXPECT_FALSE(data.shake);
  EXPECT_EQ(data.id, 1);
  EXPECT_FLOAT_EQ(data.shakeIntensity, 4);
  // Parsing does not write the entry's own name, Cinematic, into settings;
  // CameraManager::UpdateSettings is what leaves the preset's name there.
  EXPECT_EQ(data.settings, "Default");

  CameraSettingsFollow follow;
  GenericFunctionsScript::ParseDictionaryToClass(cameras["Cinematic"].d(), follow);
  EXPECT_TRUE(follow.lerp);
  EXPECT_FLOAT_EQ(follow.fov, 45);
  EXPECT_EQ(follow.targetName, "Dummy");
  EXPECT_EQ(follow.positionOffset, eng::Vector3(0, 2, -4.5f));
  EXPECT_EQ(follow.lerpMultiplier, eng::Vector3(5, 6, 7));
  EXPECT_EQ(follow.rayCastLayers, 1);
  EXPECT_EQ(follow.mouseSettings, "Free");
  // Neither lookAtOffset nor rayCasting is in the entry, so these two checks pin the record's
  // initial values.
  EXPECT_EQ(follow.lookAtOffset, eng::Vector3(0, 1, 0));
  EXPECT_TRUE(follow.rayCasting);

  Dictionary look = Section("CameraMouseSettings",
                            "  Tolvar [#mouseLookX: true, #mouseLookY: true, #invertMouse: true, "
                            "#mouseLookYLimit: [-30.0, 60.0], #mouseSensitivity: [2.0, 0.5]]\n");
  CameraMouseSettings mouse;
  GenericFunctionsScript::ParseDictionaryToClass(look["Tolvar"].d(), mouse);
  EXPECT_TRUE(mouse.mouseLookX && mouse.mouseLookY && mouse.invertMouse);
  // A list of two decimals fills a Vector2, just as the lists of three above fill a Vector3.
  EXPECT_EQ(mouse.mouseLookYLimit, eng::Vector2(-30, 60));
  EXPECT_EQ(mouse.mouseSensitivity, eng::Vector2(2, 0.5f));
  EXPECT_FLOAT_EQ(mouse.y, 0);
}

// Parsing content is strict about kinds: 45 without a decimal point is refused for the float fov,
// and 1.0 is refused for the whole-number rayCastLayers. CameraManager::UpdateSetting is looser
// and takes a whole 45 for the same fov.
TEST_F(CameraRecordsTest, AnEntryOfTheWrongKindIsAnError) {
  struct Case {
    const char* entry;
    const char* message;
  };
  for (const Case& c :
       {Case{"  X [#fov: 45]\n", "Got uninitialized float"}, Case{"  X [#lerp: 1]\n", "Got uninitialized bool"},
        Case{"  X [#targetName: 4]\n", "Got uninitialized string"},
        Case{"  X [#positionOffset: 1.0]\n", "Got uninitialized list"},
        Case{"  X [#rayCastLayers: 1.0]\n", "Got uninitialized int"}}) {
    CameraSettingsFollow follow;
    try {
      GenericFunctionsScript::ParseDictionaryToClass(Section("Cameras", c.entry)["X"].d(), follow);
      // Reached only if the parse did not throw. ADD_FAILURE records the failure without leaving
      // the loop, so the remaining cases still run.
      ADD_FAILURE() << c.entry << ": no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.entry << ": " << e.what();
    }
  }
}

TEST_F(CameraRecordsTest, AStateThatIsNoMemberIsAnError) {
  CameraData data;
  try {
    GenericFunctionsScript::ParseDictionaryToClass(Section("Cameras", "  X [#state: Orbit]\n")["X"].d(), data);
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    // The message has to give the field, the rejected word and the full list of members, so that a
    // typing error in the content can be put right from the message alone.
    EXPECT_NE(std::string(e.what()).find("state: 'Orbit' is not one of STATES {None, Follow, Mimic, Free}"),
              std::string::npos)
        << e.what();
  }
  // Follow is the value the record started with; the failed lookup must not leave another state
  // behind.
  EXPECT_EQ(data.state, CameraState::Follow);
}

}  // namespace
}  // namespace tolvar
