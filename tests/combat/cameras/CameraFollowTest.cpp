// The camera in play: following a figure, keeping in front of walls, shaking, looking up and down,
// and the listener going with it.
#include <cmath>
#include <string>

#include "CameraFixture.h"
#include "core/audio/AudioManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/scene/Transform.h"

namespace tolvar {
namespace {

using testing::Near;

class CameraFollow : public testing::CameraFixture {};

// With the default offsets the camera stands 1 above and 1 ahead of the Target anchor along the
// anchor's forward axis and looks back at the point 1 above it. A parented anchor turns with the
// figure; a free one keeps its own rotation.
TEST_F(CameraFollow, DefaultOffsetsPutTheCameraAboveAndAheadLookingBack) {
  struct Case {
    const char* preset;
    float yaw;
    eng::Vector3 ahead;  // the anchor's forward axis
  };
  for (const Case& c : {Case{"Plain", 0, {0, 0, 1}}, Case{"Plain", 90, {0, 0, 1}}, Case{"Parented", 90, {1, 0, 0}},
                        Case{"Parented", 180, {0, 0, -1}}}) {
    SCOPED_TRACE(std::string(c.preset) + " at yaw " + std::to_string(c.yaw));
    CameraScript& script = AddCamera();
    eng::GameObject& hero = Figure("Hero", {10, 2, -4}, c.yaw);
    CameraManager::UpdateSettings(c.preset, &hero);
    Frames(1);
    const eng::Vector3 anchor = hero.transform().position();
    EXPECT_TRUE(Near(script.transform().position(), anchor + eng::Vector3::Up() + c.ahead));
    EXPECT_TRUE(Near(script.transform().forward(), -c.ahead));
    EXPECT_TRUE(Near(engine().Find("Camera1LookAt")->transform().position(), anchor + eng::Vector3::Up()));
    hero.transform().SetPosition(anchor + eng::Vector3(3, 0, 0));  // and it follows
    Frames(1);
    EXPECT_TRUE(Near(script.transform().position(), anchor + eng::Vector3(3, 1, 0) + c.ahead));
    CameraManager::Reset();
    engine().Destroy(hero);
    Frames(1);
  }
}

// The ray from the LookAt anchor to the camera's place is 5 long. A wall on it puts the camera 0.25 in
// front of the hit, moves the LookAt anchor back by as much as the camera came in (the view keeps its
// direction) and brings the near clip plane in; a wall on a layer the ray ignores changes nothing.
TEST_F(CameraFollow, AWallOnTheRayPullsTheCameraInFrontOfIt) {
  struct Case {
    const char* what;
    float wallAt;  // distance of the wall's face from the LookAt anchor, 0: no wall
    int layer;
    eng::Vector3 camera;
    eng::Vector3 lookAt;
    float nearClip;
  };
  const Case cases[] = {
      {"no wall", 0, 0, {0, 1, -5}, {0, 1, 0}, CameraScript::kOpenNearClip},
      {"wall at 3 of 5", 3, 0, {0, 1, -2.75f}, {0, 1, 2}, 0.25f},
      {"wall at 0.5 of 5", 0.5f, 0, {0, 1, -0.25f}, {0, 1, 4.5f}, 0.1f},
      {"a building at 3 of 5", 3, 13, {0, 1, -2.75f}, {0, 1, 2}, 0.25f},
      {"the hero's own layer", 3, 10, {0, 1, -5}, {0, 1, 0}, CameraScript::kOpenNearClip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraScript& script = AddCamera();
    eng::GameObject& hero = Figure("Hero", {0, 0, 0});
    eng::GameObject* wall = c.wallAt > 0 ? &Wall({0, 1, -c.wallAt - 0.5f}, {4, 4, 1}, c.layer) : nullptr;
    CameraManager::UpdateSettings("Behind", &hero);
    Frames(1);
    EXPECT_TRUE(Near(script.transform().position(), c.camera));
    EXPECT_TRUE(Near(engine().Find("Camera1LookAt")->transform().position(), c.lookAt));
    EXPECT_NEAR(script.cameraObject.get()->nearClipPlane(), c.nearClip, 1e-4f);
    EXPECT_TRUE(Near(script.transform().forward(), {0, 0, 1}));
    CameraManager::Reset();
    engine().Destroy(hero);
    if (wall) engine().Destroy(*wall);
    Frames(1);
  }
}

// Anchors at one point give no direction to cast along or look along: the camera goes there, keeps
// the way it faced, and nothing becomes NaN.
TEST_F(CameraFollow, AnchorsAtOnePointKeepTheCameraFacingAsItWas) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {4, 0, 4});
  CameraManager::UpdateSettings("Plain", &hero);
  Frames(1);
  const eng::Vector3 facing = script.transform().forward();
  CameraManager::UpdateSettings("OnePoint", &hero);
  Frames(3);
  const eng::Vector3 at = script.transform().position();
  EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z));
  EXPECT_TRUE(Near(at, {4, 1, 4}));
  EXPECT_TRUE(Near(script.transform().forward(), facing));
}

// Frames of 1/60 s of real time until a shake of 10 has faded.
float RealSecondsToFade(testing::CameraFixture& fixture, CameraScript& script) {
  script.cameraData.shakeIntensity = 10;
  int frames = 0;
  while (script.cameraData.shakeIntensity > 0 && frames < 10000) {
    fixture.Frames(1);
    ++frames;
  }
  return static_cast<float>(frames * testing::CameraFixture::kFrame);
}

// A shake of 10 fades in 0.75 s of the camera's time: game time, unless the preset takes real time.
TEST_F(CameraFollow, AShakeFadesInThreeQuartersOfASecondOfTheCamerasOwnTime) {
  struct Case {
    const char* preset;
    float timeScale;
    float realSeconds;
  };
  for (const Case& c : {Case{"Slow", 1.0f, 0.75f}, Case{"Slow", 0.1f, 7.5f}, Case{"Unscaled", 0.1f, 0.75f}}) {
    SCOPED_TRACE(std::string(c.preset) + " at time scale " + std::to_string(c.timeScale));
    CameraScript& script = AddCamera();
    eng::GameObject& hero = Figure("Hero", {0, 0, 0});
    CameraManager::UpdateSettings(c.preset, &hero);
    engine().time().SetTimeScale(c.timeScale);
    Frames(1);
    EXPECT_NEAR(RealSecondsToFade(*this, script), c.realSeconds, c.realSeconds * 0.01f + 0.02f);
    engine().time().SetTimeScale(1);
    CameraManager::Reset();
    engine().Destroy(hero);
    Frames(1);
  }
}

// The shake moves the view while it lasts and leaves nothing behind: the anchor is not turned, and once
// it has faded the camera is exactly where it was.
TEST_F(CameraFollow, AShakeLeavesNoTiltBehind) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {0, 0, 0});
  CameraManager::UpdateSettings("Plain", &hero);
  Frames(1);
  const eng::Vector3 still = script.transform().position();
  const eng::Quaternion anchor = engine().Find("Camera1Target")->transform().rotation();
  script.cameraData.shakeIntensity = 10;
  Frames(1);
  EXPECT_GT((script.transform().position() - still).Magnitude(), 1e-3f) << "the shake moves the camera";
  Frames(60);
  EXPECT_FLOAT_EQ(script.cameraData.shakeIntensity, 0);
  EXPECT_TRUE(Near(script.transform().position(), still, 1e-5f));
  EXPECT_FLOAT_EQ(eng::Quaternion::Angle(engine().Find("Camera1Target")->transform().rotation(), anchor), 0);

  // Switched off, a shake neither moves the camera nor fades.
  script.cameraData.shake = false;
  script.cameraData.shakeIntensity = 5;
  Frames(2);
  EXPECT_TRUE(Near(script.transform().position(), still, 1e-5f));
  EXPECT_FLOAT_EQ(script.cameraData.shakeIntensity, 5);
}

// Pitch input adds up within the look limits (limits of (0, 0) allow none) and tilts the Target
// anchor; yaw input turns the anchor by this frame's step only while the axis moves. Nothing happens
// while input is not allowed.
TEST_F(CameraFollow, LookInputTurnsTheAnchorWithinTheLimits) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {0, 0, 0});
  CameraManager::UpdateSettings("Look", &hero);
  eng::Transform& anchor = engine().Find("Camera1Target")->transform();

  input_->SetAxis("Mouse Y", 1);
  Frames(3);
  EXPECT_FLOAT_EQ(script.mouseSettings.y, 0) << "input not allowed yet";

  CameraManager::AllowInput(true);
  struct Step {
    float mouseY;
    int frames;
    bool invert;
    float pitch;
  };
  // 3 degrees a frame (sensitivity 3).
  for (const Step& s : {Step{1, 5, false, 15}, Step{1, 100, false, 60}, Step{-1, 10, false, 30},
                        Step{-1, 100, false, -40}, Step{-1, 10, true, -10}}) {
    GameData::invertMouse = s.invert;
    input_->SetAxis("Mouse Y", s.mouseY);
    Frames(s.frames);
    EXPECT_NEAR(script.mouseSettings.y, s.pitch, 1e-3f) << s.mouseY << " for " << s.frames << " frames";
    EXPECT_NEAR(eng::mathf::DeltaAngle(anchor.localEulerAngles().x, -s.pitch), 0, 1e-2f);
  }
  GameData::invertMouse = false;
  input_->SetAxis("Mouse Y", 0);

  // Allowing input again brings the look back to rest.
  CameraManager::AllowInput(true);
  EXPECT_FLOAT_EQ(script.mouseSettings.y, 0);
  EXPECT_FLOAT_EQ(script.mouseSettings.x, 0);

  const float yaw = anchor.eulerAngles().y;
  input_->SetAxis("Mouse X", 1.5f);  // 3 degrees a frame (sensitivity 2)
  Frames(4);
  EXPECT_FLOAT_EQ(script.mouseSettings.x, 3);
  EXPECT_NEAR(eng::mathf::DeltaAngle(yaw, anchor.eulerAngles().y), 12, 1e-2f);
  input_->SetAxis("Mouse X", 0);
  Frames(2);
  EXPECT_FLOAT_EQ(script.mouseSettings.x, 0);
  EXPECT_NEAR(eng::mathf::DeltaAngle(yaw, anchor.eulerAngles().y), 12, 1e-2f);

  // Limits of (0, 0): pitch input has no effect.
  CameraManager::UpdateSettings("Flat", &hero);
  CameraManager::AllowInput(true);
  input_->SetAxis("Mouse Y", 1);
  Frames(5);
  EXPECT_FLOAT_EQ(script.mouseSettings.y, 0);
}

// The target destroyed with the anchors hanging on it: the anchors come back under their names, and
// the camera holds where it was instead of jumping to the origin.
TEST_F(CameraFollow, WhenTheTargetIsDestroyedTheCameraHoldsItsPlace) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {30, 0, 20}, 45);
  CameraManager::UpdateSettings("Parented", &hero);
  Frames(2);
  const eng::Vector3 held = script.transform().position();
  const eng::Vector3 facing = script.transform().forward();
  EXPECT_EQ(engine().Find("Camera1Target")->transform().parent(), &hero.transform());

  engine().Destroy(hero);
  Frames(3);
  for (const char* name : {"Camera1Target", "Camera1LookAt", "Camera1Position"}) {
    EXPECT_NE(engine().Find(name), nullptr) << name;
  }
  EXPECT_TRUE(script.follow.cameraTarget && script.follow.cameraLookAt && script.follow.cameraPosition);
  EXPECT_TRUE(Near(script.transform().position(), held));
  EXPECT_TRUE(Near(script.transform().forward(), facing));

  // A new preset with a new target takes the camera on from there.
  eng::GameObject& next = Figure("Next", {0, 0, 0});
  CameraManager::UpdateSettings("Plain", &next);
  Frames(1);
  EXPECT_TRUE(Near(script.transform().position(), {0, 1, 1}));
}

// Without a target a preset follows the object its targetName names; a name that names nothing is
// reported once, naming the preset and the name, and the camera follows nothing.
TEST_F(CameraFollow, APresetFindsItsTargetByNameAndSaysSoWhenThereIsNone) {
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {5, 0, 5});
  CameraManager::UpdateSettings("Hero");
  EXPECT_EQ(script.follow.target.get(), &hero);
  Frames(1);
  EXPECT_TRUE(Near(script.transform().position(), {5, 1.5f, 2}));
  EXPECT_FLOAT_EQ(script.cameraObject.get()->fieldOfView(), 70);

  eng::LogCapture log;
  CameraManager::UpdateSettings("Lost");
  CameraManager::UpdateSettings("Lost");
  EXPECT_EQ(log.Count("'Lost' follows 'Nobody'"), 1);
  EXPECT_FALSE(script.follow.target.assigned());
  EXPECT_EQ(engine().Find("Camera1Target")->transform().parent(), nullptr);
  Frames(1);
  EXPECT_TRUE(Near(script.transform().position(), {0, 1, 1})) << "nothing to follow: the anchors stay at rest";
}

// A camera component that was never given its data does not move its object, whatever its state says.
TEST_F(CameraFollow, ACameraNotYetInitializedStaysWhereItIs) {
  eng::GameObject& go = engine().CreateObject("Camera1");
  go.transform().SetPositionAndRotation({0, 3, -5}, eng::Quaternion::Euler(0, 30, 0));
  go.AddComponent<eng::Camera>();
  go.AddComponent<CameraScript>();
  Frames(2);
  EXPECT_TRUE(Near(go.transform().position(), {0, 3, -5}));
  EXPECT_TRUE(Near(go.transform().forward(), eng::Quaternion::Euler(0, 30, 0) * eng::Vector3::Forward()));
  EXPECT_EQ(engine().Find("Camera0Target"), nullptr);
}

// The world is heard from the camera: the audio manager's listener object goes with it every frame,
// and the engine's listener is there too, turned like the camera.
TEST_F(CameraFollow, TheListenerGoesWithTheCamera) {
  AudioManager audio;
  CameraScript& script = AddCamera();
  eng::GameObject& hero = Figure("Hero", {12, 0, -7}, 90);
  CameraManager::UpdateSettings("Parented", &hero);
  for (int frame = 0; frame < 3; ++frame) {
    hero.transform().SetPosition({12.0f + frame, 0, -7});
    Frames(1);
    eng::GameObject* holder = AudioManager::gameAudioHolder.get();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(Near(holder->transform().position(), script.transform().position()));
    eng::AudioSystem* sound = engine().GetSystem<eng::AudioSystem>();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(Near(sound->mixer().ListenerPosition(), script.transform().position()));
    ASSERT_NE(sound->listener(), nullptr);
    EXPECT_TRUE(Near(sound->listener()->transform().forward(), script.transform().forward()));
  }
}

}  // namespace
}  // namespace tolvar
