/*
 * Reads the sound files of the test asset tree and checks the files themselves, without playing
 * them. The first test decodes each .wav it finds and checks its format, peak level and first and
 * last sample; the second checks that a fixed list of clip names can be found. Both take their
 * root from the TOLVAR_TEST_ASSETS definition.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipLibrary.h"

using namespace eng;
namespace fs = std::filesystem;

// The generated clips: readable, the format the game ships, sensible levels, and no click at either
// end (one-shots fade, loops start on a zero crossing and wrap smoothly).
TEST(AudioAssets, EveryClipIsCleanMono22kAtAboutMinus3Db) {
  const fs::path root = fs::path(TOLVAR_TEST_ASSETS) / "Audio";
  ASSERT_TRUE(fs::is_directory(root)) << root;
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".wav") continue;
    ++count;
    SCOPED_TRACE(entry.path().string());
    auto clip = AudioClip::LoadWav(entry.path());
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->Channels(), 1);
    // This has to stop the test, since front() and back() below may not be called on an empty list
    // of samples.
    ASSERT_GT(clip->Frames(), 100);
    float peak = 0.0f;
    for (float s : clip->Samples()) peak = std::max(peak, std::fabs(s));
    // Full scale, 1.0, is 0 dB, so a peak of 0.708 gives -3.0 dB; the limits of -4 and -2.5 dB are
    // peaks of about 0.63 and 0.75. A silent clip gives minus infinity and fails the lower limit.
    float peakDb = 20.0f * std::log10(peak);
    EXPECT_GT(peakDb, -4.0f);
    EXPECT_LT(peakDb, -2.5f);
    EXPECT_LT(std::fabs(clip->Samples().front()), 0.01f);
    EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f);
  }
  // Without this the test would pass on a directory that holds no .wav files.
  EXPECT_GT(count, 0);
}

TEST(AudioAssets, SoundsTheGameNamesExist) {
  AudioClipLibrary library(TOLVAR_TEST_ASSETS);
  for (const char* path : {"Audio/SFX/Interface/Select",
                           "Audio/SFX/Interface/Back",
                           "Audio/SFX/Interface/VictoryJingle",
                           "Audio/SFX/Interface/DeathJingle",
                           "Audio/SFX/Interface/GetReadyJingle",
                           "Audio/SFX/Interface/LowHealth",
                           "Audio/SFX/Weapons/Default",
                           "Audio/SFX/Weapons/M4Fire",
                           "Audio/SFX/Weapons/Aim",
                           "Audio/SFX/Effects/FireLoop",
                           "Audio/SFX/Effects/JetPackThrust",
                           "Audio/SFX/Vehicles/Brake",
                           "Audio/SFX/Vehicles/HelicopterLoop",
                           "Audio/SFX/Vehicles/F22Loop",
                           "Audio/SFX/Characters/Tolvar/TolvarHit1",
                           "Audio/SFX/Characters/Tolvar/TolvarDeath4",
                           "Audio/SFX/Characters/Enemies/EnemyHit4",
                           "Audio/SFX/Characters/Enemies/EnemyDeath1",
                           "Audio/SFX/Characters/Enemies/EnemyDeath4",
                           "Audio/SFX/Characters/Civilians/CivilianScream1",
                           "Audio/SFX/Characters/Civilians/CivilianScream4",
                           "Audio/SFX/Misc/AmbientTraffic",
                           "Audio/Music/MainTheme",
                           "Audio/Music/GameMusic",
                           "Audio/Music/Results",
                           "Audio/Music/EndGame"}) {
    // EXPECT lets the loop go on, so one run lists all the missing names.
    EXPECT_TRUE(library.Exists(path)) << path;
  }
}
