/*
 * Checks the mixer on its own, without an engine or a device. Voices are created from a settings
 * struct and started, then time moves in one of two ways: Mix() renders samples that the tests
 * inspect, while Advance() moves the clock without handing out any samples. Both are expected to
 * end, loop and time voices alike. Distance, pan and Doppler are mostly checked as plain numbers
 * through DistanceGain() and ComputeSpatial(), which need no running voice. Expected levels stay
 * exact because the clips are synthetic, often one constant value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioTestClips.h"
#include "platform/audio/AudioMixer.h"

using namespace eng;
using eng::test::ConstantClip;
using eng::test::SineClip;

namespace {

// Mix() writes interleaved left and right samples, hence two floats per frame; frame f is at out[2
// * f] and out[2 * f + 1].
std::vector<float> MixFrames(AudioMixer& mixer, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  mixer.Mix(out.data(), frames);
  return out;
}

// Counts frames where either channel sounds. It says nothing about where they are, so a gap and an
// early end give the same count; the loop test therefore also checks frame by frame.
int NonZeroFrames(const std::vector<float>& stereo) {
  int n = 0;
  for (size_t f = 0; f < stereo.size() / 2; ++f) n += (stereo[2 * f] != 0.0f || stereo[2 * f + 1] != 0.0f) ? 1 : 0;
  return n;
}

// The id comes back even when the voice limit keeps the voice from starting, so callers that care
// must ask IsPlaying().
AudioVoiceId Start(AudioMixer& mixer, AudioVoiceSettings settings) {
  AudioVoiceId id = mixer.CreateVoice(settings);
  mixer.Play(id);
  return id;
}

}  // namespace

// The clip has 2400 frames and 2000 are mixed, so the voice never reaches its end here. Since the
// sine differs from sample to sample, a shift by one frame would show. The mono sample must appear
// in both channels.
TEST(AudioMixer, VolumeScalesEverySampleOfAFlatVoice) {
  AudioMixer mixer;
  auto clip = SineClip(0.05f);
  AudioVoiceSettings s;
  s.clip = clip;
  s.volume = 0.5f;
  Start(mixer, s);
  auto out = MixFrames(mixer, 2000);
  for (int f = 0; f < 2000; ++f) {
    ASSERT_FLOAT_EQ(out[2 * f], 0.5f * clip->Sample(f, 0)) << "frame " << f;
    ASSERT_FLOAT_EQ(out[2 * f + 1], 0.5f * clip->Sample(f, 0)) << "frame " << f;
  }
}

TEST(AudioMixer, StereoClipKeepsItsChannels) {
  AudioMixer mixer;
  auto clip = std::make_shared<AudioClip>("Stereo", 48000, 2, std::vector<float>{0.25f, -0.5f, 0.25f, -0.5f});
  // Four samples on two channels make two frames; the other two of the four frames mixed must be
  // silent.
  Start(mixer, {.clip = clip});
  auto out = MixFrames(mixer, 4);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], -0.5f);
  EXPECT_EQ(NonZeroFrames(out), 2);
}

TEST(AudioMixer, PlaysForTheClipLengthScaledByRateAndPitch) {
  struct Case {
    int clipRate;
    float pitch;
    int expectedFrames;  // at the mixer's 48 kHz
  };
  // Output frames are 0.1 s times 48000 divided by the pitch, whatever the clip's own rate: 2205
  // frames at 22050 Hz still fill 4800, and pitch 0.5 stretches 4800 to 9600. Mixing 20000 frames
  // goes past the longest case, so the voice must have stopped by itself.
  for (Case c : {Case{48000, 1.0f, 4800}, Case{24000, 1.0f, 4800}, Case{22050, 1.0f, 4800}, Case{48000, 2.0f, 2400},
                 Case{48000, 0.5f, 9600}}) {
    SCOPED_TRACE(testing::Message() << "clip rate " << c.clipRate << ", pitch " << c.pitch);
    AudioMixer mixer;
    AudioVoiceSettings s;
    s.clip = ConstantClip(0.5f, 0.1f, c.clipRate);
    s.pitch = c.pitch;
    AudioVoiceId id = Start(mixer, s);
    auto out = MixFrames(mixer, 20000);
    // Resampling interpolates towards silence on the last frame, so allow one frame either way.
    EXPECT_NEAR(NonZeroFrames(out), c.expectedFrames, 1);
    EXPECT_FALSE(mixer.IsPlaying(id));
  }
}

TEST(AudioMixer, LoopCountGivesTheNumberOfPasses) {
  AudioMixer mixer;
  auto clip = ConstantClip(0.5f, 0.01f);  // 480 frames
  AudioVoiceSettings s;
  s.clip = clip;
  // loopCount counts the extra passes after the first, so 2 gives three passes, 1440 frames.
  // LoopsPlayed() still answers 2 after the voice has ended.
  s.loopCount = 2;
  AudioVoiceId id = Start(mixer, s);
  auto out = MixFrames(mixer, 5000);
  EXPECT_EQ(NonZeroFrames(out), 3 * 480);
  for (int f = 0; f < 3 * 480; ++f) ASSERT_FLOAT_EQ(out[2 * f], 0.5f) << "gap at frame " << f;
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_EQ(mixer.LoopsPlayed(id), 2);
}

TEST(AudioMixer, AdvanceEndsLoopingVoicesOnTime) {
  struct Case {
    int loopCount;
    double stillPlayingAt;
    double stoppedAt;  // < 0: never stops
  };
  // A 1.5 s clip: once ends at 1.5 s, two extra passes at 4.5 s, negative never.
  for (Case c : {Case{0, 1.49, 1.51}, Case{2, 4.49, 4.51}, Case{-1, 600.75, -1.0}}) {
    SCOPED_TRACE(testing::Message() << "loop count " << c.loopCount);
    AudioMixer mixer;
    AudioVoiceSettings s;
    s.clip = ConstantClip(0.5f, 1.5f, 22050);
    s.loopCount = c.loopCount;
    AudioVoiceId id = Start(mixer, s);
    double t = 0.0;
    const double frame = 1.0 / 60.0;
    // Walks up in frame-sized steps as a game would, then covers the remainder in one shorter
    // step. For 1.49 s that is 89 steps to about 1.483 s and a last one of about 0.007 s.
    while (t + frame <= c.stillPlayingAt) {
      mixer.Advance(frame);
      t += frame;
    }
    mixer.Advance(c.stillPlayingAt - t);
    EXPECT_TRUE(mixer.IsPlaying(id));
    if (c.stoppedAt > 0) {
      mixer.Advance(c.stoppedAt - c.stillPlayingAt);
      EXPECT_FALSE(mixer.IsPlaying(id));
    } else {
      // 600.75 s / 1.5 s = 400.5 passes: 400 loops are complete and the voice is halfway through
      // the next, at 0.75 s.
      EXPECT_EQ(mixer.LoopsPlayed(id), 400);
      EXPECT_NEAR(mixer.Time(id), 0.75f, 0.01f);
    }
  }
}

// The steps come to 800 and 6300 frames, but 1/60 and 1/7 have no exact binary form, so a product
// can land just below the whole number. If the remainder were dropped at each call instead of
// carried over, the totals could fall short of one second.
TEST(AudioMixer, AdvanceKeepsFractionsOfAFrame) {
  AudioMixer mixer(48000);
  for (int i = 0; i < 60; ++i) mixer.Advance(1.0 / 60.0);
  EXPECT_EQ(mixer.MixedFrames(), 48000);
  AudioMixer odd(44100);
  for (int i = 0; i < 7; ++i) odd.Advance(1.0 / 7.0);
  EXPECT_EQ(odd.MixedFrames(), 44100);
}

TEST(AudioMixer, TimeCountsSecondsIntoTheClipAndStopRewinds) {
  AudioMixer mixer;
  AudioVoiceSettings s;
  s.clip = ConstantClip(0.5f, 1.0f, 22050);
  AudioVoiceId id = Start(mixer, s);
  mixer.Advance(0.25);
  EXPECT_NEAR(mixer.Time(id), 0.25f, 1e-4f);
  mixer.Pause(id);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_TRUE(mixer.IsPaused(id));
  // Half a second passes while paused and must not count, so the voice resumes from 0.25 s.
  mixer.Advance(0.5);
  EXPECT_NEAR(mixer.Time(id), 0.25f, 1e-4f);
  mixer.UnPause(id);
  mixer.Advance(0.25);
  EXPECT_NEAR(mixer.Time(id), 0.5f, 1e-4f);
  mixer.Stop(id);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_EQ(mixer.Time(id), 0.0f);
  // Shows that Stop() rewound the voice: from the old position of 0.5 s the one-second clip would
  // already be over after another 0.9 s.
  mixer.Play(id);
  mixer.Advance(0.9);
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.Advance(0.2);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(AudioMixer, MutingARunningVoiceSilencesItWithoutStoppingIt) {
  AudioMixer mixer;
  AudioVoiceSettings s;
  s.clip = ConstantClip(0.5f, 1.0f);
  s.loopCount = -1;
  AudioVoiceId id = Start(mixer, s);
  EXPECT_EQ(NonZeroFrames(MixFrames(mixer, 1000)), 1000);
  mixer.SetMute(id, true);
  auto muted = MixFrames(mixer, 1000);
  // A short fade (well under 1000 frames) avoids a click, then nothing.
  EXPECT_LT(NonZeroFrames(muted), 300);
  EXPECT_EQ(muted[2 * 999], 0.0f);
  EXPECT_EQ(NonZeroFrames(MixFrames(mixer, 1000)), 0);
  EXPECT_TRUE(mixer.IsPlaying(id));
  // Three blocks of 1000 frames have passed, two of them muted, and all count towards the time:
  // 3000 / 48000 = 0.0625 s.
  EXPECT_NEAR(mixer.Time(id), 3000.0f / 48000.0f, 1e-5f);
  mixer.SetMute(id, false);
  auto back = MixFrames(mixer, 1000);
  // The last frame of the block is checked rather than the first, which leaves room for a fade
  // back in.
  EXPECT_FLOAT_EQ(back[2 * 999], 0.5f);
}

TEST(AudioMixer, DistanceGainForBothRolloffModes) {
  struct Case {
    AudioRolloffMode mode;
    float distance;
    float gain;
  };
  const auto lin = AudioRolloffMode::Linear;
  const auto log = AudioRolloffMode::Logarithmic;
  // minDistance 2, maxDistance 10.
  for (Case c : {Case{lin, 0.0f, 1.0f}, Case{lin, 2.0f, 1.0f}, Case{lin, 6.0f, 0.5f}, Case{lin, 8.0f, 0.25f},
                 Case{lin, 10.0f, 0.0f}, Case{lin, 50.0f, 0.0f}, Case{log, 1.0f, 1.0f}, Case{log, 2.0f, 1.0f},
                 Case{log, 4.0f, 0.5f}, Case{log, 8.0f, 0.25f}, Case{log, 10.0f, 0.2f}, Case{log, 50.0f, 0.2f}}) {
    EXPECT_NEAR(AudioMixer::DistanceGain(c.mode, c.distance, 2.0f, 10.0f), c.gain, 1e-6f)
        << (c.mode == lin ? "linear" : "logarithmic") << " at " << c.distance;
  }
}

TEST(AudioMixer, PositionalVoiceIsAttenuatedAndBlendedWithFlat) {
  struct Case {
    float blend;
    float level;  // of a source 4 units ahead, logarithmic, min 2
  };
  // The distance gain is 2 / 4 = 0.5, so the clip's 0.5 becomes 0.25 when fully positional and
  // stays 0.5 when flat. A blend of 0.5 lies midway, at 0.375. The source is straight ahead, so
  // panning leaves both channels equal.
  for (Case c : {Case{1.0f, 0.25f}, Case{0.5f, 0.375f}, Case{0.0f, 0.5f}}) {
    AudioMixer mixer;
    AudioVoiceSettings s;
    s.clip = ConstantClip(0.5f, 0.1f);
    s.spatialBlend = c.blend;
    s.minDistance = 2.0f;
    s.maxDistance = 100.0f;
    s.position = {0, 0, 4};
    Start(mixer, s);
    auto out = MixFrames(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], c.level) << "blend " << c.blend;
    EXPECT_FLOAT_EQ(out[1], c.level) << "blend " << c.blend;
  }
}

TEST(AudioMixer, PanningFollowsTheListenersRightHand) {
  struct Case {
    const char* what;
    Vector3 source;
    float listenerYaw;
    float spread;
    float blend;
    float left;
    float right;
  };
  // A source in the middle gives 1.0 in both ears, not a reduced centre level; panning takes away
  // from the far ear alone. Spread gives that ear its share back, 90 of 180 degrees making 0.5,
  // and so does the flat part of the blend: 0.5 * 0 + 0.5 * 1 = 0.5.
  for (Case c : {
           Case{"source on the right", {3, 0, 0}, 0, 0, 1, 0.0f, 1.0f},
           Case{"source on the left", {-3, 0, 0}, 0, 0, 1, 1.0f, 0.0f},
           Case{"ahead", {0, 0, 3}, 0, 0, 1, 1.0f, 1.0f},
           Case{"listener turned round", {3, 0, 0}, 180, 0, 1, 1.0f, 0.0f},
           Case{"listener facing the source", {3, 0, 0}, 90, 0, 1, 1.0f, 1.0f},
           Case{"listener facing away to the left", {3, 0, 0}, -90, 0, 1, 1.0f, 1.0f},
           Case{"half spread", {3, 0, 0}, 0, 90, 1, 0.5f, 1.0f},
           Case{"full spread", {3, 0, 0}, 0, 180, 1, 1.0f, 1.0f},
           Case{"half positional", {3, 0, 0}, 0, 0, 0.5f, 0.5f, 1.0f},
           Case{"flat", {3, 0, 0}, 0, 0, 0, 1.0f, 1.0f},
       }) {
    AudioMixer mixer;
    mixer.SetListener({0, 0, 0}, Quaternion::Euler(0, c.listenerYaw, 0));
    AudioVoiceSettings s;
    s.position = c.source;
    s.spread = c.spread;
    s.spatialBlend = c.blend;
    s.minDistance = 5.0f;  // no distance loss, only pan
    auto sp = mixer.ComputeSpatial(s);
    EXPECT_NEAR(sp.left, c.left, 1e-5f) << c.what;
    EXPECT_NEAR(sp.right, c.right, 1e-5f) << c.what;
  }
}

TEST(AudioMixer, DopplerRaisesApproachingAndLowersReceding) {
  AudioMixer mixer;
  AudioVoiceSettings s;
  s.spatialBlend = 1.0f;
  s.position = {0, 0, 100};
  s.velocity = {0, 0, -34.3f};  // approaching at a tenth of the speed of sound
  // With sound at 343 units a second, a source closing in at 34.3 gives 343 / (343 - 34.3) = 1 /
  // 0.9, and a receding one 1 / 1.1.
  EXPECT_NEAR(mixer.ComputeSpatial(s).doppler, 1.0f / 0.9f, 1e-4f);
  s.velocity = {0, 0, 34.3f};
  EXPECT_NEAR(mixer.ComputeSpatial(s).doppler, 1.0f / 1.1f, 1e-4f);
  s.velocity = {34.3f, 0, 0};  // crossing: no shift
  EXPECT_NEAR(mixer.ComputeSpatial(s).doppler, 1.0f, 1e-5f);
  s.velocity = {0, 0, -34.3f};
  s.dopplerLevel = 0.0f;
  EXPECT_EQ(mixer.ComputeSpatial(s).doppler, 1.0f);
  s.dopplerLevel = 1.0f;
  s.velocity = {};
  // A moving listener acts on the other side of the fraction: (343 + 34.3) / 343 = 1.1, not 1 /
  // 0.9. The source is at rest, so its own motion adds nothing.
  mixer.SetListener({}, Quaternion::Identity(), {0, 0, 34.3f});  // listener drives towards the source
  EXPECT_NEAR(mixer.ComputeSpatial(s).doppler, 1.1f, 1e-4f);

  // The shift changes how fast the clip plays.
  s.clip = ConstantClip(0.5f, 0.1f);
  s.minDistance = 1000.0f;
  AudioVoiceId id = Start(mixer, s);
  // The listener is still approaching, so 0.05 s of mixer time moves the clip on by 0.05 * 1.1 =
  // 0.055 s.
  mixer.Advance(0.05);
  EXPECT_NEAR(mixer.Time(id), 0.055f, 1e-4f);
}

// With room for two playing voices, a lower priority number means a more important voice. Starting
// a third drops the one with the highest number, and among equals the oldest; if the newcomer
// itself ranks last, it is the one that stays silent.
TEST(AudioMixer, VoiceLimitDropsTheLeastImportantOldestVoice) {
  AudioMixer mixer(48000, 2);
  auto clip = ConstantClip(0.1f, 1.0f);
  AudioVoiceId a = Start(mixer, {.clip = clip, .priority = 128});
  AudioVoiceId music = Start(mixer, {.clip = clip, .priority = 1});
  AudioVoiceId b = Start(mixer, {.clip = clip, .priority = 128});
  EXPECT_FALSE(mixer.IsPlaying(a)) << "the older of two equal voices goes";
  EXPECT_TRUE(mixer.IsPlaying(music));
  EXPECT_TRUE(mixer.IsPlaying(b));

  AudioVoiceId unimportant = Start(mixer, {.clip = clip, .priority = 200});
  EXPECT_FALSE(mixer.IsPlaying(unimportant)) << "a voice less important than all playing ones does not start";
  EXPECT_TRUE(mixer.IsPlaying(b));

  AudioVoiceId urgent = Start(mixer, {.clip = clip, .priority = 0});
  EXPECT_TRUE(mixer.IsPlaying(urgent));
  EXPECT_TRUE(mixer.IsPlaying(music));
  EXPECT_FALSE(mixer.IsPlaying(b));
  EXPECT_EQ(mixer.PlayingCount(), 2);

  mixer.Pause(music);  // paused voices give up their place
  EXPECT_TRUE(mixer.IsPlaying(Start(mixer, {.clip = clip, .priority = 128})));
}

TEST(AudioMixer, DestroyedVoiceIdsStayInvalid) {
  AudioMixer mixer;
  AudioVoiceId a = mixer.CreateVoice({.clip = ConstantClip(0.5f, 0.1f)});
  mixer.DestroyVoice(a);
  AudioVoiceId b = mixer.CreateVoice();
  // The slot is reused, so an id must carry more than its index to tell the two voices apart.
  // Calls through the old id do nothing; in particular SetVolume() must not reach the new voice in
  // that slot.
  EXPECT_EQ(a.index, b.index);
  EXPECT_FALSE(mixer.IsValid(a));
  EXPECT_TRUE(mixer.IsValid(b));
  mixer.Play(a);
  mixer.SetVolume(a, 0.1f);
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_EQ(mixer.Settings(b).volume, 1.0f);
  EXPECT_EQ(mixer.VoiceCount(), 1);
}

TEST(AudioMixer, LoudMixIsSoftLimitedWithinFullScale) {
  AudioMixer mixer;
  auto clip = ConstantClip(0.9f, 0.1f);
  // Four voices of 0.9 add up to 3.6, which must come out squeezed between 0.95 and 1.0. A sum of
  // 0.7 is below where the limiter begins to act.
  for (int i = 0; i < 4; ++i) Start(mixer, {.clip = clip});
  auto out = MixFrames(mixer, 10);
  EXPECT_LE(out[0], 1.0f);
  EXPECT_GT(out[0], 0.95f);
  // Quiet mixes pass unchanged.
  AudioMixer quiet;
  Start(quiet, {.clip = ConstantClip(0.7f, 0.1f)});
  EXPECT_FLOAT_EQ(MixFrames(quiet, 1)[0], 0.7f);
}

TEST(AudioMixer, MasterVolumeScalesTheWholeMix) {
  AudioMixer mixer;
  Start(mixer, {.clip = ConstantClip(0.5f, 0.1f)});
  // Set after the voice has started but before the first Mix(), so the very first frame must
  // already be scaled: 0.5 * 0.5 = 0.25.
  mixer.SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.25f);
}

TEST(AudioMixer, ResampledToneFollowsTheTrueWaveform) {
  // A 1 kHz tone recorded at 22050 Hz, played at 48 kHz: between recorded samples the output must
  // stay on the sine (linear interpolation would be off by about 0.005 here).
  const int rate = 22050;
  // A tenth of a second, 2205 samples, fills 4800 output frames, so the 4000 mixed below stay
  // clear of the clip's end.
  std::vector<float> samples(rate / 10);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * 1000.0f * i / rate);
  AudioMixer mixer;
  Start(mixer, {.clip = std::make_shared<AudioClip>("Tone", rate, 1, samples)});
  auto out = MixFrames(mixer, 4000);
  float worst = 0.0f;
  // Skips the first ten frames, as close to the start an interpolator has few or no earlier
  // samples to work from.
  for (int f = 10; f < 4000; ++f) {
    float ideal = 0.5f * std::sin(2.0f * 3.14159265f * 1000.0f * f / 48000.0f);
    worst = std::max(worst, std::fabs(out[2 * f] - ideal));
  }
  // The tone moves 0.285 radians per recorded sample, so straight lines would miss by up to 0.5 *
  // 0.285 * 0.285 / 8, about 0.005. The bound of 0.002 therefore demands a better interpolation
  // than linear.
  EXPECT_LT(worst, 0.002f);
}
