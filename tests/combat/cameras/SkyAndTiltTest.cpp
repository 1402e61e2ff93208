// The sky's camera copying the game camera, and the look stick tilting a template object's parent.
#include <string>

#include "CameraFixture.h"
#include "combat/cameras/CameraUpDownRotation.h"
#include "combat/cameras/SkyboxCameraScript.h"
#include "combat/input/PlayerInputHooks.h"
#include "platform/scene/Transform.h"

namespace tolvar {
namespace {

using testing::Near;

class SkyAndTilt : public testing::CameraFixture {
 protected:
  ~SkyAndTilt() override { PlayerInputHooks::Get() = {}; }

  SkyboxCameraScript& Sky(float verticalOffset) {
    eng::GameObject& go = engine().CreateObject("SkyCamera");
    go.AddComponent<eng::Camera>().SetDepth(-1);
    auto& sky = go.AddComponent<SkyboxCameraScript>();
    sky.verticalOffset = verticalOffset;
    return sky;
  }
};

// The sky's camera turns and frames like the game camera but stays at its own height above the origin,
// keeps drawing under it, and takes up the next game camera when the first is gone.
TEST_F(SkyAndTilt, TheSkyCameraTurnsLikeTheGameCameraFromAFixedPoint) {
  CameraScript& game = AddCamera();
  SkyboxCameraScript& sky = Sky(50);
  eng::GameObject& hero = Figure("Hero", {120, 0, -80}, 35);
  CameraManager::UpdateSettings("Hero", &hero);
  game.cameraObject.get()->SetRect({0.1f, 0, 0.8f, 1});
  Frames(2);
  const eng::Camera& view = *sky.GetComponent<eng::Camera>();
  EXPECT_TRUE(view.enabled()) << "the game camera does not switch the sky off";
  EXPECT_TRUE(Near(sky.transform().position(), {0, 50, 0}));
  EXPECT_FLOAT_EQ(eng::Quaternion::Angle(sky.transform().rotation(), game.transform().rotation()), 0);
  EXPECT_FLOAT_EQ(view.fieldOfView(), 70);
  EXPECT_FLOAT_EQ(view.rect().x, 0.1f);
  EXPECT_FLOAT_EQ(view.rect().width, 0.8f);

  CameraManager::Reset();
  Frames(1);  // no game camera: the sky stays as it was
  EXPECT_TRUE(Near(sky.transform().position(), {0, 50, 0}));
  CameraScript& next = AddCamera();
  CameraManager::UpdateSettings("Plain", &hero);
  Frames(2);
  EXPECT_EQ(sky.parentCamera.get(), next.cameraObject.get());
  EXPECT_FLOAT_EQ(eng::Quaternion::Angle(sky.transform().rotation(), next.transform().rotation()), 0);
  EXPECT_FLOAT_EQ(view.fieldOfView(), 60);
}

// Made before the game camera, the sky's camera runs first in the late phase; it still shows the view
// the game camera takes in the same frame.
TEST_F(SkyAndTilt, TheSkyMadeFirstStillShowsThisFramesView) {
  SkyboxCameraScript& sky = Sky(20);
  CameraScript& game = AddCamera();
  eng::GameObject& hero = Figure("Hero", {0, 0, 0});
  CameraManager::UpdateSettings("Parented", &hero);
  Frames(1);
  for (float yaw : {40.0f, 95.0f, 230.0f}) {
    hero.transform().SetRotation(eng::Quaternion::Euler(0, yaw, 0));
    Frames(1);
    EXPECT_NEAR(eng::Quaternion::Angle(sky.transform().rotation(), game.transform().rotation()), 0, 1e-3f) << yaw;
  }
}

// Pushing the look stick up or down turns the parent about its own z axis by the shaped deflection ×
// frame time × sensitivity × -80 degrees; at rest nothing turns, and without a parent nothing happens.
TEST_F(SkyAndTilt, TheLookStickTiltsTheParentAboutItsOwnZ) {
  eng::GameObject& rig = Figure("Rig", {0, 0, 0}, 90);
  eng::GameObject& tilt = engine().CreateObject("Tilt", &rig.transform());
  tilt.AddComponent<CameraUpDownRotation>();
  eng::Vector2 stick{0.3f, 0};
  PlayerInputHooks::Get().rightStick = [&stick] { return stick; };
  GameData::mouseSensitivity = 0.5f;

  Frames(3);
  EXPECT_FLOAT_EQ(eng::Quaternion::Angle(rig.transform().rotation(), eng::Quaternion::Euler(0, 90, 0)), 0);

  stick = {0, 1};  // full deflection passes the curve unshaped
  const eng::Quaternion before = rig.transform().rotation();
  Frames(6, 0.05);
  const float expected = 1 * 0.3f * 0.5f * CameraUpDownRotation::kDegreesPerSecond;  // -12 degrees
  const eng::Quaternion want = before * eng::Quaternion::Euler(0, 0, expected);
  EXPECT_NEAR(eng::Quaternion::Angle(rig.transform().rotation(), want), 0, 1e-2f);

  stick = {0, -1};
  Frames(6, 0.05);
  EXPECT_NEAR(eng::Quaternion::Angle(rig.transform().rotation(), before), 0, 1e-2f);

  tilt.transform().SetParent(nullptr);
  Frames(2);  // an object without a parent has nothing to tilt
  GameData::mouseSensitivity = 1.0f;
}

}  // namespace
}  // namespace tolvar
