// Presets applied by name, single settings by field name, and the shipped presets on a figure of the
// hero's size.
#include <string>
#include <variant>

#include "CameraFixture.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/scene/Transform.h"

namespace tolvar {
namespace {

using testing::Near;

class CameraPresets : public testing::CameraFixture {};

// A preset with state None freezes the camera where it is. The data keeps what a preset does not
// name, so a preset without a state leaves it frozen (and rebuilds nothing); one that names Follow
// again rebuilds the anchors and the camera moves on.
TEST_F(CameraPresets, AFrozenCameraStaysFrozenUntilAPresetSaysFollow) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {0, 0, 0});
  CameraManager::UpdateSettings("Plain", &hero);
  script.cameraData.shakeIntensity = 0;
  Frames(1);
  const eng::Vector3 frozenAt = script.transform().position();

  CameraManager::UpdateSettings("Unscaled", &hero);  // names useUnscaledDeltaTime only
  CameraManager::UpdateSettings("Frozen", &hero);
  EXPECT_EQ(script.cameraData.state, CameraState::None);
  EXPECT_EQ(script.cameraData.settings, "Frozen");
  hero.transform().SetPosition({20, 0, 0});
  Frames(2);
  EXPECT_TRUE(Near(script.transform().position(), frozenAt));

  CameraManager::UpdateSettings("Behind", &hero);
  EXPECT_EQ(script.cameraData.state, CameraState::None) << "Behind does not name the state";
  EXPECT_TRUE(script.cameraData.useUnscaledDeltaTime) << "nor does it name the time";
  EXPECT_EQ(engine().Find("Camera1Position")->transform().localPosition(), eng::Vector3(0, 1, 1))
      << "a frozen camera's anchors are not rebuilt";
  Frames(2);
  EXPECT_TRUE(Near(script.transform().position(), frozenAt));

  CameraManager::UpdateSettings("Thawed", &hero);
  EXPECT_EQ(script.cameraData.state, CameraState::Follow);
  EXPECT_EQ(engine().Find("Camera1Position")->transform().localPosition(), eng::Vector3(0, 2, -2));
  Frames(1);
  EXPECT_TRUE(Near(script.transform().position(), {20, 2, -2}));
}

// A preset the content lacks is reported and changes nothing at all.
TEST_F(CameraPresets, AMissingPresetIsReportedAndChangesNothing) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {3, 0, 3});
  CameraManager::UpdateSettings("Hero");
  script.cameraData.shakeIntensity = 2;
  const CameraData data = script.cameraData;
  const eng::Vector3 offset = script.follow.positionOffset;
  eng::LogCapture log;
  CameraManager::UpdateSettings("Nowhere", &hero);
  CameraManager::UpdateSettings("Nowhere");
  EXPECT_EQ(log.Count("[CameraManager] Set does not exist. Please check SharedData.txt"), 2);
  EXPECT_TRUE(log.Contains("'Nowhere'"));
  EXPECT_EQ(script.cameraData.settings, "Hero");
  EXPECT_FLOAT_EQ(script.cameraData.shakeIntensity, data.shakeIntensity);
  EXPECT_EQ(script.cameraData.state, data.state);
  EXPECT_EQ(script.follow.positionOffset, offset);
  EXPECT_EQ(script.follow.target.get(), &hero);
}

// A preset with a value of the wrong kind, or naming a look preset that does not exist, raises its data
// error before anything changed: the camera keeps its preset, its target and its view.
TEST_F(CameraPresets, ABrokenPresetRaisesItsErrorAndLeavesTheCameraAsItWas) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {3, 0, 3});
  CameraManager::UpdateSettings("Hero");
  Frames(1);
  const eng::Vector3 at = script.transform().position();
  struct Case {
    const char* preset;
    const char* message;
  };
  for (const Case& c : {Case{"Broken", "Got uninitialized float"}, Case{"Blind", "Nowhere"}}) {
    SCOPED_TRACE(c.preset);
    try {
      CameraManager::UpdateSettings(c.preset);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(script.cameraData.settings, "Hero");
    EXPECT_TRUE(script.cameraData.shake);
    EXPECT_EQ(script.follow.positionOffset, eng::Vector3(0, 1.5f, -3));
    EXPECT_EQ(script.follow.target.get(), &hero);
    Frames(1);
    EXPECT_TRUE(Near(script.transform().position(), at));
  }
}

// One setting by field name: the camera's data first, then its follow settings; numbers pass between
// whole and decimal fields; a name neither has, or a value of another kind, sets nothing.
TEST_F(CameraPresets, SettingsByNameReachTheDataAndTheFollowSettings) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {0, 0, 0});
  struct Case {
    const char* name;
    eng::FieldValue value;
    bool set;
    eng::FieldValue readBack;
  };
  const Case cases[] = {
      {"shakeIntensity", 4.5f, true, 4.5f},
      {"shakeIntensity", 3, true, 3.0f},
      {"id", 1.0f, true, 1},
      {"id", 1.5f, false, 1},
      {"useUnscaledDeltaTime", true, true, true},
      {"settings", std::string("Cinema"), true, std::string("Cinema")},
      {"lerp", true, true, true},
      {"fov", 45, true, 45.0f},
      {"targetName", std::string("Hero"), true, std::string("Hero")},
      {"target", eng::Handle<eng::GameObject>(&hero), true, eng::Handle<eng::GameObject>(&hero)},
      {"positionOffset", eng::Vector3(0, 2, -4), true, eng::Vector3(0, 2, -4)},
      {"fov", std::string("wide"), false, 45.0f},
      {"lerp", 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CameraManager::UpdateSetting(c.name, c.value), c.set);
    std::optional<eng::FieldValue> got = CameraManager::GetSetting(c.name);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(*got == c.readBack);
  }
  EXPECT_FLOAT_EQ(script.follow.fov, 45);
  EXPECT_EQ(script.follow.target.get(), &hero);
  EXPECT_EQ(script.cameraData.settings, "Cinema");

  // The state goes by its name too; a name that is no member is refused.
  EXPECT_TRUE(CameraManager::UpdateSetting("state", std::string("Free")));
  EXPECT_FALSE(CameraManager::UpdateSetting("state", std::string("Orbit")));
  EXPECT_EQ(script.cameraData.state, CameraState::Free);

  eng::LogCapture log;
  EXPECT_FALSE(CameraManager::UpdateSetting("colour", 3));
  EXPECT_FALSE(CameraManager::GetSetting("colour").has_value());
  EXPECT_TRUE(log.Entries().empty()) << "an unknown name is quietly nothing";

  // Out of Follow the follow settings are out of reach; the data is not.
  EXPECT_FALSE(CameraManager::UpdateSetting("fov", 50.0f));
  EXPECT_FALSE(CameraManager::GetSetting("fov").has_value());
  EXPECT_FLOAT_EQ(script.follow.fov, 45);
  EXPECT_TRUE(CameraManager::GetSetting("shakeIntensity").has_value());

  // Without a camera there is nothing to set or read.
  CameraManager::Reset();
  EXPECT_FALSE(CameraManager::UpdateSetting("shakeIntensity", 1.0f));
  EXPECT_FALSE(CameraManager::GetSetting("shakeIntensity").has_value());
  CameraManager::AllowInput(true);  // and nothing to switch
}

// The forms that name a camera reach that camera only; the others reach the active one.
TEST_F(CameraPresets, TheFormsWithACameraReachThatCamera) {
  CameraScript& first = AddCamera();
  eng::GameObject* second = CameraManager::AddCamera();
  ASSERT_NE(second, nullptr);
  CameraScript& other = *second->GetComponent<CameraScript>();
  eng::GameObject& hero = Figure("Hero", {0, 0, 0});
  eng::GameObject& dummy = Figure("Dummy", {9, 0, 9});

  CameraManager::UpdateSettings(second, "Behind", &dummy);
  CameraManager::UpdateSettings("Plain", &hero);
  EXPECT_EQ(other.cameraData.settings, "Behind");
  EXPECT_EQ(other.follow.target.get(), &dummy);
  EXPECT_EQ(other.follow.targetName, "Dummy");
  EXPECT_EQ(first.cameraData.settings, "Plain");
  EXPECT_EQ(first.follow.target.get(), &hero);

  CameraManager::AllowInput(second, true);
  EXPECT_TRUE(other.cameraData.allowInput);
  EXPECT_FALSE(first.cameraData.allowInput);
  CameraManager::AllowInput(true);
  EXPECT_TRUE(first.cameraData.allowInput);

  EXPECT_TRUE(CameraManager::UpdateSetting("shakeIntensity", 2.0f, second));
  EXPECT_FLOAT_EQ(other.cameraData.shakeIntensity, 2);
  EXPECT_FLOAT_EQ(first.cameraData.shakeIntensity, 0);
  EXPECT_TRUE(*CameraManager::GetSetting("target", second) == eng::FieldValue(eng::Handle<eng::GameObject>(&dummy)));
}

// The shipped presets, on a figure of the hero's size (1.8 tall, root at the feet) in the open: the
// shoulder camera sees him from behind and a little above with the middle of the picture to his right,
// bullet time comes closer, the reverse camera looks at his face; and none passes through a wall.
class ShippedCameraPresets : public testing::CameraFixture {
 protected:
  ShippedCameraPresets() {
    Data::Shared = Dictionary{};
    TextLoader::LoadText(testing::ReadFile(testing::kAssets / "Data/Shared.txt"), Data::Shared);
  }
};

TEST_F(ShippedCameraPresets, TheHerosCamerasFrameHimFromBehindAndInFront) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Tolvar_Prefab", {40, 0, 40}, 30);
  const eng::Transform& body = hero.transform();
  const eng::Vector3 chest = body.position() + eng::Vector3(0, 1.4f, 0);
  struct Case {
    const char* preset;
    bool behind;
    float minDistance, maxDistance;
  };
  float shoulderDistance = 0;
  for (const Case& c : {Case{"Tolvar", true, 2.5f, 4.5f}, Case{"TolvarBulletTime", true, 1.5f, 3.5f},
                        Case{"TolvarReverse", false, 2.0f, 4.5f}, Case{"Horse", true, 3.0f, 6.0f}}) {
    SCOPED_TRACE(c.preset);
    CameraManager::UpdateSettings(c.preset);  // finds the hero by name
    ASSERT_EQ(script.follow.target.get(), &hero);
    Frames(120);  // smoothing settles
    const eng::Vector3 camera = script.transform().position();
    const eng::Vector3 local = body.InverseTransformPoint(camera);
    EXPECT_EQ(local.z < 0, c.behind);
    EXPECT_GT(camera.y, chest.y) << "from a little above";
    const float distance = (camera - chest).Magnitude();
    EXPECT_GT(distance, c.minDistance);
    EXPECT_LT(distance, c.maxDistance);
    const eng::Vector3 onScreen = script.cameraObject.get()->WorldToViewportPoint(chest);
    EXPECT_GT(onScreen.z, 0) << "in front of the camera";
    EXPECT_GT(onScreen.y, 0.25f);
    EXPECT_LT(onScreen.y, 0.75f);
    if (c.behind) {
      EXPECT_LT(onScreen.x, 0.49f) << "the middle of the picture is right of him";
      EXPECT_GT(onScreen.x, 0.25f);
    }
    if (std::string(c.preset) == "Tolvar") shoulderDistance = distance;
    if (std::string(c.preset) == "TolvarBulletTime") {
      EXPECT_LT(distance, shoulderDistance) << "closer";
    }
    EXPECT_EQ(script.cameraData.useUnscaledDeltaTime, std::string(c.preset) == "TolvarBulletTime");
  }

  // The hero turning turns the shoulder camera with him.
  CameraManager::UpdateSettings("Tolvar");
  Frames(120);
  hero.transform().SetRotation(eng::Quaternion::Euler(0, 120, 0));
  Frames(120);
  EXPECT_LT(body.InverseTransformPoint(script.transform().position()).z, 0) << "still behind him";

  // A wall right behind him: the camera stays on his side of it.
  Wall(body.position() - body.forward() * 1.5f + eng::Vector3(0, 2, 0), {8, 6, 0.4f}, 13, body.rotation());
  Frames(120);
  EXPECT_GT(body.InverseTransformPoint(script.transform().position()).z, -1.3f);
}

// Every shipped preset fills its records (float keys with a decimal point, states by name) and names a
// look preset that exists.
TEST_F(ShippedCameraPresets, EveryPresetAndLookPresetReads) {
  CameraScript& script = AddCamera();
  Figure("Tolvar_Prefab", {0, 0, 0});
  for (const auto& [name, entry] : Data::Shared["Cameras"].d()) {
    SCOPED_TRACE(name);
    CameraData data;
    GenericFunctionsScript::ParseDictionaryToClass(entry.d(), data);
    CameraManager::UpdateSettings(name);
    EXPECT_EQ(script.cameraData.settings, name);
  }
  for (const char* required : {"Default", "Tolvar", "TolvarBulletTime", "TolvarReverse"}) {
    EXPECT_TRUE(Data::Shared["Cameras"].d().Contains(required)) << required;
  }
  EXPECT_TRUE(Data::Shared["CameraMouseSettings"].d().Contains("Default"));
  EXPECT_TRUE(Data::Shared["CameraMouseSettings"].d().Contains("HorseTolvar"));
}

}  // namespace
}  // namespace tolvar
