// The camera component's set-up: settings of its state from the preset, and the three anchors.
#include <gtest/gtest.h>

#include <string>

#include "combat/cameras/CameraScript.h"
#include "combat/cameras/CameraTypes.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {
namespace {

class CameraScriptTest : public ::testing::Test {
 protected:
  CameraScriptTest() {
    eng::RegisterRenderTypes(eng::TypeRegistry::Get());
    RegisterCameraTypes(eng::TypeRegistry::Get());
    // The Tolvar look entry does not name invertMouse, so this player setting has to reach the
    // script's mouse settings by a route other than the entry.
    GameData::invertMouse = true;
    Data::Shared = Dictionary{};
    TextLoader::LoadText(
        "Cameras_Begin\n"
        "  Default [#fov: 50.0]\n"
        "  Tolvar [#targetOffset: [0.0, 1.5, 0.0], #lookAtOffset: [0.5, 0.0, 0.0], "
        "#positionOffset: [0.5, 0.5, -3.0], #fov: 70.0, #mouseSettings: Tolvar]\n"
        "Cameras_End\n"
        "CameraMouseSettings_Begin\n"
        "  Default [#mouseLookX: false]\n"
        "  Tolvar [#mouseLookX: true, #mouseLookY: true, #mouseLookYLimit: [-20.0, 40.0]]\n"
        "  HorseTolvar [#mouseLookX: true, #mouseSensitivity: [0.5, 0.5]]\n"
        "CameraMouseSettings_End\n",
        Data::Shared);
  }
  // Both are static and outlive the fixture, so they are put back here to keep these presets and
  // the inverted mouse out of later tests.
  ~CameraScriptTest() override {
    GameData::invertMouse = false;
    Data::Shared = Dictionary{};
  }

  // The camera component is in place before the script is attached, and the tests read its field
  // of view through script.cameraObject. The script comes back without its data: each test still
  // has to call Initialize.
  CameraScript& MakeCamera() {
    eng::GameObject& go = engine_.CreateObject("Camera0");
    go.AddComponent<eng::Camera>();
    return go.AddComponent<CameraScript>();
  }

  eng::Engine engine_;
};

TEST_F(CameraScriptTest, FollowBuildsTheAnchorsAroundTheTarget) {
  CameraScript& script = MakeCamera();
  CameraData data;
  // The anchors are named after this id and not after the object: id 1 gives Camera1Target
  // although the object is called Camera0.
  data.id = 1;
  data.settings = "Tolvar";
  script.Initialize(data);

  eng::GameObject* target = engine_.Find("Camera1Target");
  eng::GameObject* lookAt = engine_.Find("Camera1LookAt");
  eng::GameObject* position = engine_.Find("Camera1Position");
  // Stops the test here if an anchor is missing, since the checks below dereference all three.
  ASSERT_TRUE(target && lookAt && position);
  EXPECT_EQ(script.follow.cameraTarget.get(), target);
  EXPECT_EQ(script.follow.cameraLookAt.get(), lookAt);
  EXPECT_EQ(script.follow.cameraPosition.get(), position);
  EXPECT_EQ(script.follow.lookAt.get(), target);
  EXPECT_EQ(script.follow.position.get(), target);
  EXPECT_EQ(lookAt->transform().parent(), &target->transform());
  EXPECT_EQ(position->transform().parent(), &target->transform());
  EXPECT_EQ(target->transform().parent(), nullptr);  // no target yet
  // Each offset is local to its parent, so they add up along the chain. With nothing turned, the
  // position anchor stands at (0, 1.5, 0) + (0.5, 0.5, -3) = (0.5, 2, -3).
  EXPECT_EQ(target->transform().localPosition(), eng::Vector3(0, 1.5f, 0));
  EXPECT_EQ(lookAt->transform().localPosition(), eng::Vector3(0.5f, 0, 0));
  EXPECT_EQ(position->transform().localPosition(), eng::Vector3(0.5f, 0.5f, -3));
  EXPECT_FLOAT_EQ(script.cameraObject.get()->fieldOfView(), 70);
  EXPECT_TRUE(script.mouseSettings.mouseLookY);
  EXPECT_EQ(script.mouseSettings.mouseLookYLimit, eng::Vector2(-20, 40));
  EXPECT_TRUE(script.mouseSettings.invertMouse);  // the player's setting wins over the entry

  // A later build follows a target and reuses the anchors instead of making new ones.
  eng::GameObject& hero = engine_.CreateObject("Hero");
  // The target is put straight into the follow settings, and the rebuild must keep it. The
  // existing anchor moves under the hero with its local offset unchanged, so it stays 1.5 above
  // his root and the other two anchors come along as its children.
  script.follow.target = &hero;
  script.InitializeFollow(false);
  EXPECT_EQ(engine_.Find("Camera1Target"), target);
  EXPECT_EQ(target->transform().parent(), &hero.transform());
  EXPECT_EQ(target->transform().localPosition(), eng::Vector3(0, 1.5f, 0));
}

TEST_F(CameraScriptTest, APresetStartsFromTheDefaultsOfTheFollowSettings) {
  CameraScript& script = MakeCamera();
  CameraData data;
  data.id = 1;
  data.settings = "Tolvar";
  script.Initialize(data);
  // Changing the name alone has no effect on the follow settings or the anchors;
  // InitializeSettings reads the preset and rebuilds from it.
  script.cameraData.settings = "Default";
  script.InitializeSettings();
  // The Default preset names only fov, so (0, 1, 1) can only be the record's initial offset.
  // Filling the old record in place would have left (0.5, 0.5, -3) here.
  EXPECT_EQ(script.follow.positionOffset, eng::Vector3(0, 1, 1));  // Tolvar's offset is not carried over
  EXPECT_EQ(engine_.Find("Camera1Position")->transform().localPosition(), eng::Vector3(0, 1, 1));
  EXPECT_FLOAT_EQ(script.cameraObject.get()->fieldOfView(), 50);
  // The Default look entry does not name mouseLookY, so false means that the true from the Tolvar
  // entry was dropped as well.
  EXPECT_FALSE(script.mouseSettings.mouseLookY);
}

TEST_F(CameraScriptTest, OutsideFollowNoAnchorsAreBuilt) {
  CameraScript& script = MakeCamera();
  CameraData data;
  data.id = 2;
  // The state has to be set before Initialize, which decides by it whether to build the anchors.
  data.state = CameraState::None;
  script.Initialize(data);
  EXPECT_EQ(engine_.Find("Camera2Target"), nullptr);
  // The Default preset asks for 50, so 60 shows that outside Follow the preset's field of view
  // does not reach the camera.
  EXPECT_FLOAT_EQ(script.cameraObject.get()->fieldOfView(), 60);
}

TEST_F(CameraScriptTest, MouseSettingsByType) {
  CameraScript& script = MakeCamera();
  CameraData data;
  data.id = 1;
  data.settings = "Tolvar";
  script.Initialize(data);
  // Horse picks the entry HorseTolvar, which leaves mouseLookY out. The false below shows that the
  // look settings start afresh on each switch and do not keep what the Tolvar entry had set.
  script.SetMouseSettings(MouseSettingsType::Horse);
  EXPECT_FALSE(script.mouseSettings.mouseLookY);
  EXPECT_EQ(script.mouseSettings.mouseSensitivity, eng::Vector2(0.5f, 0.5f));
  script.SetMouseSettings(MouseSettingsType::Tolvar);
  EXPECT_TRUE(script.mouseSettings.mouseLookY);
}

}  // namespace
}  // namespace tolvar
