/*
 * Drives audio sources and a listener through whole engine frames with no sound device, and checks
 * what arrives in the mixer. The fixture installs the audio system on a headless engine and
 * registers one half-second clip. A test then creates sources, changes their public fields and
 * runs frames of a sixtieth of a second. Results are read from the source itself or from the mixer
 * voice that its voiceId() names.
 */
#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"

using namespace eng;
using eng::test::ConstantClip;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class AudioComponents : public ::testing::Test {
 protected:
  // audio_ is initialised from engine_, so engine_ has to stay declared above it: members are
  // built in declaration order.
  AudioComponents() : audio_(AudioSystem::Install(engine_)) {
    audio_.clips().Add("Audio/Test/HalfSecond", ConstantClip(0.5f, 0.5f, 22050));
  }

  // Adding 0.5 before the cast rounds to the nearest whole frame, so 0.4 s gives 24 frames even if
  // the division lands just under 24.
  void RunSeconds(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) engine_.RunFrame(kFrame);
  }

  AudioSource& MakeSource(Vector3 position, const char* name = "Source") {
    GameObject& go = engine_.CreateObject(name);
    go.transform().SetPosition(position);
    auto& source = go.AddComponent<AudioSource>();
    source.clip = "Audio/Test/HalfSecond";
    return source;
  }

  Engine engine_{Engine::Options{.assets = {}, .dataFolder = {}, .seed = 1, .headless = true}};
  AudioSystem& audio_;
};

}  // namespace

TEST_F(AudioComponents, HeadlessSourcesEndAndLoopOnFrameTime) {
  EXPECT_TRUE(audio_.device().IsHeadless());
  AudioSource& once = MakeSource({});
  AudioSource& twice = MakeSource({});
  twice.loop = true;
  twice.loopCount = 1;
  AudioSource& endless = MakeSource({});
  endless.loop = true;
  for (AudioSource* s : {&once, &twice, &endless}) s->Play();

  // The clip lasts 0.5 s, so at 0.4 s the single pass still runs and at 0.6 s it is over. A
  // loopCount of 1 means one extra pass, which ends at 1.0 s, before the check at 1.1 s.
  RunSeconds(0.4);
  EXPECT_TRUE(once.isPlaying());
  EXPECT_NEAR(once.time(), 0.4f, 0.01f);
  RunSeconds(0.2);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(twice.isPlaying());
  RunSeconds(0.5);
  EXPECT_FALSE(twice.isPlaying());
  RunSeconds(10.0);
  EXPECT_TRUE(endless.isPlaying());
}

TEST_F(AudioComponents, PositionalSourceFollowsItsObjectAndTheListener) {
  GameObject& ears = engine_.CreateObject("Ears");
  ears.AddComponent<AudioListener>();
  AudioSource& source = MakeSource({10, 0, 0});
  source.spatialBlend = 1.0f;
  source.rolloffMode = AudioRolloffMode::Linear;
  source.minDistance = 5.0f;
  source.maxDistance = 15.0f;
  source.loop = true;
  source.Play();
  engine_.RunFrame(kFrame);

  AudioVoiceSettings s = audio_.mixer().Settings(source.voiceId());
  EXPECT_EQ(s.position.x, 10.0f);
  // Distance 10 between minDistance 5 and maxDistance 15 gives a linear gain of (15 - 10) / (15 -
  // 5) = 0.5, all of it in the right ear.
  AudioMixer::Spatial heard = audio_.mixer().ComputeSpatial(s);
  EXPECT_NEAR(heard.left, 0.0f, 1e-5f);
  EXPECT_NEAR(heard.right, 0.5f, 1e-5f);

  // The listener turns round: the sound is now on its left.
  ears.transform().SetRotation(Quaternion::Euler(0, 180, 0));
  engine_.RunFrame(kFrame);
  heard = audio_.mixer().ComputeSpatial(audio_.mixer().Settings(source.voiceId()));
  EXPECT_NEAR(heard.left, 0.5f, 1e-5f);
  EXPECT_NEAR(heard.right, 0.0f, 1e-5f);

  // Moving one unit a frame towards the listener is 60 units a second, for the Doppler shift.
  source.transform().SetPosition({9, 0, 0});
  engine_.RunFrame(kFrame);
  s = audio_.mixer().Settings(source.voiceId());
  EXPECT_EQ(s.position.x, 9.0f);
  EXPECT_NEAR(s.velocity.x, -60.0f, 0.01f);
  EXPECT_GT(audio_.mixer().ComputeSpatial(s).doppler, 1.0f);
}

TEST_F(AudioComponents, DestroyedOrDisabledSourceFallsSilent) {
  AudioSource& a = MakeSource({});
  AudioSource& b = MakeSource({});
  a.loop = b.loop = true;
  a.Play();
  b.Play();
  engine_.RunFrame(kFrame);
  EXPECT_EQ(audio_.mixer().PlayingCount(), 2);
  engine_.Destroy(a.gameObject());
  // Unlike the destroyed source, this one still exists, yet its voice must be released too:
  // VoiceCount() has to reach 0, not just PlayingCount().
  b.SetEnabled(false);
  engine_.RunFrame(kFrame);
  EXPECT_EQ(audio_.mixer().PlayingCount(), 0);
  EXPECT_EQ(audio_.mixer().VoiceCount(), 0);
}

TEST_F(AudioComponents, MutedSourceKeepsTime) {
  AudioSource& s = MakeSource({});
  s.Play();
  // Mute is set after Play(); 15 frames later the voice is muted, yet its clock has moved on by
  // 0.25 s.
  s.mute = true;
  RunSeconds(0.25);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(audio_.mixer().Settings(s.voiceId()).mute);
  EXPECT_NEAR(s.time(), 0.25f, 0.01f);
}

TEST_F(AudioComponents, CreatedByNameWithFieldsAndPlayOnAwake) {
  GameObject& go = engine_.CreateObject("Speaker");
  // The object stays inactive while the fields are set, so playOnAwake cannot start the source
  // before it has its clip.
  go.SetActive(false);
  Component& c = go.AddComponent("AudioSource");
  const ClassInfo& info = c.classInfo();
  info.Set(&static_cast<AudioSource&>(c), "clip", std::string("Audio/Test/HalfSecond"));
  info.Set(&static_cast<AudioSource&>(c), "rolloffMode", std::string("Linear"));
  info.Set(&static_cast<AudioSource&>(c), "volume", 0.25f);
  auto& source = static_cast<AudioSource&>(c);
  EXPECT_EQ(source.rolloffMode, AudioRolloffMode::Linear);
  EXPECT_FALSE(source.isPlaying());
  go.SetActive(true);  // enabling plays it (playOnAwake)
  EXPECT_TRUE(source.isPlaying());
  ASSERT_TRUE(source.Clip());
  EXPECT_FLOAT_EQ(source.Clip()->Length(), 0.5f);
  // No frame has run since activation, so the volume must already have reached the voice when
  // playback started.
  EXPECT_EQ(audio_.mixer().Settings(source.voiceId()).volume, 0.25f);
}

TEST_F(AudioComponents, MissingClipPlaysNothing) {
  AudioSource& s = MakeSource({});
  s.clip = "Audio/SFX/Nowhere";
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.Clip(), nullptr);
}
