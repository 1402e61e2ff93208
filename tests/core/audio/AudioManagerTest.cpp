// The audio manager on a headless engine: the mixer runs without a device, so players start, loop and
// end on the frame clock. Tones of known length are added to the clip library under resource paths;
// everything else comes from the game's content.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/audio/AudioManager.h"
#include "core/audio/AudioServices.h"
#include "core/data/DataError.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

using testing::FreshCoreState;
using testing::kAssets;
using testing::ReadFile;
using testing::TempFolder;

// Starts the core scripts on an engine without a sound device, plays effects and music through the
// manager, and checks the resulting AudioSource components and mixer voices. Boot builds
// everything in a fixed order: clean class-wide state, engine and its systems, test clips, game
// data, audio services, and last the scripts that provide the manager. Time moves only when a test
// runs frames, each followed by the manager's update. Players can be destroyed during those
// frames, so tests that outlive a player hold an eng::Handle, which turns false, instead of a raw
// pointer.
constexpr double kFrame = 0.05;

// A small shared text: one set named like a sound, one with every key, and the fallback.
constexpr const char* kSharedFixture =
    "SoundSet_Begin\n"
    "  Default [#Volume: 0.5, #RolloffMode: Logarithmic, #MinDistance: 2.0, #Spread: 90.0]\n"
    "  Near [#MaxDistance: 10.0, #Loop: 1, #Pitch: 1.5, #PanLevel: 0.5, #DopplerLevel: 0.25, #RolloffMode: Odd, "
    "#Mystery: 3]\n"
    "  Test/Tone [#Volume: 0.25]\n"
    "  BadLoop [#Loop: 1.0]\n"
    "SoundSet_End\n";

// Makes a quiet sine of an exact length, since the loop tests depend on when it ends: 1.5 s at
// 8000 samples a second gives 12000 samples.
std::shared_ptr<eng::AudioClip> Tone(const std::string& name, double seconds) {
  const int rate = 8000;
  std::vector<float> samples(static_cast<size_t>(std::lround(seconds * rate)));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * std::sin(static_cast<float>(i) * 0.3f);
  return std::make_shared<eng::AudioClip>(name, rate, 1, std::move(samples));
}

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(ReadFile(kAssets / "Data/Shared.txt")); }

  // Also callable from a test body to start over with another shared text. Objects, players and
  // settings from before the call must not be used after it, because the engine is replaced and
  // the class-wide state reset.
  void Boot(const std::string& shared) {
    manager_.reset();
    engine_.reset();
    FreshCoreState();
    eng::Engine::Options options;
    options.assets = kAssets;
    options.dataFolder = data_.path();
    engine_ = std::make_unique<eng::Engine>(options);
    input_ = &engine_->AddSystem<eng::InputSystem>();
    audio_ = &eng::AudioSystem::Install(*engine_);
    // The manager builds these paths from short names: "Test/Tone" becomes Audio/SFX/Test/Tone,
    // while the bundle sounds "Beep" and "Theme" become Audio/Beep_SFX and Audio/Theme_MSC.
    audio_->clips().Add("Audio/SFX/Test/Tone", Tone("Tone", 1.5));
    audio_->clips().Add("Audio/Beep_SFX", Tone("Beep_SFX", 1.0));
    audio_->clips().Add("Audio/Theme_MSC", Tone("Theme_MSC", 2.0));
    Data::Initialize(ReadFile(kAssets / "Data/Globals.txt"), shared);
    InstallAudioServices();
    Scripts::Initialize();
    manager_ = Scripts::audioManager;
    // A failed assertion leaves Boot alone. When it was called from SetUp, gtest then skips the
    // test body.
    ASSERT_TRUE(manager_);
  }

  // The engine goes last, because the players the manager refers to are components on the engine's
  // objects.
  void TearDown() override {
    manager_.reset();
    Scripts::ResetState();
    engine_.reset();
  }

  // Runs frames of kFrame seconds, giving the manager its per-frame step as the level does.
  void Step(double seconds) {
    // Rounded because the quotient can land just below a whole number: 1.4 / 0.05 comes out
    // slightly under 28, and truncation would lose a frame.
    for (int frames = static_cast<int>(std::lround(seconds / kFrame)); frames > 0; --frames) Frame();
  }
  // The engine runs first, so the manager's update sees the input and time of the same frame.
  void Frame() {
    engine_->RunFrame(kFrame);
    manager_->Update();
  }

  eng::GameObject& WorldObject() { return engine_->CreateObject("Speaker"); }

  // Declared before the engine so that it is destroyed after it, which keeps the folder in place
  // for the engine's whole life.
  TempFolder data_;
  std::unique_ptr<eng::Engine> engine_;
  eng::InputSystem* input_ = nullptr;
  eng::AudioSystem* audio_ = nullptr;
  std::shared_ptr<AudioManager> manager_;
};

TEST_F(AudioManagerTest, MissingClipsAreReportedAndGiveNoPlayer) {
  struct Case {
    const char* what;
    std::function<eng::AudioSource*(AudioManager&)> play;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"flat effect", [](AudioManager& m) { return m.PlaySFX("Interface/Nothing"); },
       "SFX sound not found: Audio/SFX/Interface/Nothing"},
      {"flat effect from a bundle", [](AudioManager& m) { return m.PlaySFX("Extras", "Nothing", 1.0f); },
       "SFX sound not found in bundle Extras: Audio/Nothing_SFX"},
      {"world effect from a bundle",
       [this](AudioManager& m) { return m.PlaySFX3D("Extras", "Nothing", &WorldObject(), "Default"); },
       "SFX sound not found in bundle Extras: Audio/Nothing_SFX"},
      {"music", [](AudioManager& m) { return m.PlayMusic("Nothing"); }, "Music not found: Audio/Music/Nothing"},
      {"music from a bundle", [](AudioManager& m) { return m.PlayMusic("Extras", "Nothing", 0.5f, -1); },
       "Music not found in bundle Extras: Audio/Nothing_MSC"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count of 1 cannot include an earlier message.
    eng::LogCapture log;
    EXPECT_EQ(c.play(*manager_), nullptr) << c.what;
    EXPECT_EQ(log.Count(c.message), 1) << c.what;
  }
  // A failed play must not leave an empty entry in the lists either.
  EXPECT_TRUE(manager_->effectsAudioSources().empty());
  EXPECT_TRUE(manager_->musicAudioSources().empty());

  // A world effect without a bundle is quiet about a missing clip unless sound debugging is on.
  eng::LogCapture log;
  EXPECT_EQ(manager_->PlaySFX3D("Effects/Nothing", &WorldObject()), nullptr);
  EXPECT_FALSE(log.Contains("SFX sound not found"));
  GameData::soundDebug = true;
  EXPECT_EQ(manager_->PlaySFX3D("Effects/Nothing", &WorldObject()), nullptr);
  EXPECT_TRUE(log.Contains("SFX sound not found: Audio/SFX/Effects/Nothing"));
  // A null target object gives no player, whatever the clip.
  EXPECT_EQ(manager_->PlaySFX3D("Effects/Explosion1", nullptr), nullptr);
}

TEST_F(AudioManagerTest, FlatEffectsAndMusicPlayOnGameAudio) {
  Data::sfxVolume = 0.5f;
  Data::musicVolume = 0.8f;
  eng::AudioSource* click = manager_->PlaySFX("Interface/Select", 0.5f);
  eng::AudioSource* theme = manager_->PlayMusic("MainTheme", 0.5f, -1);
  ASSERT_TRUE(click && theme);
  eng::GameObject* holder = engine_->Find("GameAudio");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(&click->gameObject(), holder);
  EXPECT_EQ(&theme->gameObject(), holder);
  EXPECT_NE(holder->GetComponent<eng::AudioListener>(), nullptr);
  // The volume asked for is multiplied by the player's setting: 0.5 * 0.5 = 0.25 for the effect,
  // and 0.5 * 0.8 = 0.4 for the music.
  EXPECT_FLOAT_EQ(click->volume, 0.25f);
  EXPECT_EQ(click->priority, 10);
  EXPECT_FLOAT_EQ(click->minDistance, 50.0f);
  EXPECT_FLOAT_EQ(click->dopplerLevel, 0.0f);
  EXPECT_FLOAT_EQ(click->spatialBlend, 0.0f);
  EXPECT_FLOAT_EQ(theme->volume, 0.4f);
  EXPECT_EQ(theme->priority, 1);
  Frame();
  EXPECT_TRUE(click->isPlaying());
  EXPECT_TRUE(theme->isPlaying());

  eng::GameObject& radio = WorldObject();
  // Given an object, music plays there instead of on GameAudio.
  eng::AudioSource* onRadio = manager_->PlayMusic("Results", &radio);
  ASSERT_NE(onRadio, nullptr);
  EXPECT_EQ(&onRadio->gameObject(), &radio);
}

TEST_F(AudioManagerTest, WorldEffectsTakeTheirSoundSetOrDefault) {
  // Replaces the game's shared text that SetUp loaded. The volume and the speaker have to come
  // after it, as they would not survive the restart.
  Boot(kSharedFixture);
  Data::sfxVolume = 0.8f;
  eng::GameObject& speaker = WorldObject();

  eng::AudioSource* fallback = manager_->PlaySFX3D("Weapons/M4Fire", &speaker, "NoSuchSet");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(&fallback->gameObject(), &speaker);
  // The unknown set falls back to Default, whose 0.5 is multiplied by the effects setting: 0.5 *
  // 0.8 = 0.4.
  EXPECT_FLOAT_EQ(fallback->volume, 0.4f);
  EXPECT_EQ(fallback->rolloffMode, eng::AudioRolloffMode::Logarithmic);
  EXPECT_FLOAT_EQ(fallback->minDistance, 2.0f);
  EXPECT_FLOAT_EQ(fallback->spread, 90.0f);
  // Keys the set leaves out keep the world-sound defaults.
  EXPECT_FLOAT_EQ(fallback->maxDistance, 50.0f);
  EXPECT_FLOAT_EQ(fallback->spatialBlend, 1.0f);
  EXPECT_FLOAT_EQ(fallback->dopplerLevel, 1.0f);
  EXPECT_FALSE(fallback->loop);
  EXPECT_EQ(fallback->priority, 10);

  eng::AudioSource* near = manager_->PlaySFX3D("Weapons/M4Fire", &speaker, "Near");
  ASSERT_NE(near, nullptr);
  // Near names no volume, so it counts as 1 and the setting's 0.8 remains. Its unknown key
  // #Mystery is passed over without an error.
  EXPECT_FLOAT_EQ(near->volume, 0.8f);
  EXPECT_FLOAT_EQ(near->maxDistance, 10.0f);
  EXPECT_FLOAT_EQ(near->minDistance, 5.0f);
  EXPECT_FLOAT_EQ(near->pitch, 1.5f);
  EXPECT_FLOAT_EQ(near->spatialBlend, 0.5f);
  EXPECT_FLOAT_EQ(near->dopplerLevel, 0.25f);
  EXPECT_EQ(near->rolloffMode, eng::AudioRolloffMode::Linear);  // an unknown mode changes nothing
  EXPECT_TRUE(near->loop);
  EXPECT_EQ(near->loopCount, 1);

  // Without a set named, the set named like the sound is used.
  eng::AudioSource* own = manager_->PlaySFX3D("Test/Tone", &speaker);
  ASSERT_NE(own, nullptr);
  // The set Test/Tone gives 0.25, and 0.25 * 0.8 = 0.2.
  EXPECT_FLOAT_EQ(own->volume, 0.2f);

  eng::LogCapture log;
  GameData::soundDebug = true;
  ASSERT_NE(manager_->PlaySFX3D("Weapons/M4Fire", &speaker, "NoSuchSet"), nullptr);
  EXPECT_TRUE(
      log.Contains("There is not SoundSet for this sound : NoSuchSet Reverting to default so stuff gets played!"));

  // A set with a value of the wrong kind is a data error, and leaves no silent player behind.
  const size_t players = speaker.GetComponents<eng::AudioSource>().size();
  // BadLoop writes its count as the float 1.0 where an integer is wanted. The player count taken
  // beforehand shows that the error adds no component to the speaker.
  EXPECT_THROW(manager_->PlaySFX3D("Weapons/M4Fire", &speaker, "BadLoop"), DataError);
  EXPECT_EQ(speaker.GetComponents<eng::AudioSource>().size(), players);
}

// A player alone proves nothing here, since an unknown set falls back to Default and still plays.
// The test therefore turns sound debugging on and looks for the fallback message in the log.
TEST_F(AudioManagerTest, TheGameDataHasEverySoundSetTheGameNames) {
  eng::GameObject& speaker = WorldObject();
  eng::LogCapture log;
  GameData::soundDebug = true;
  for (const char* set : {"Default", "Weapon", "FireGun", "Impact", "Medium", "Aiming", "CarAudio"}) {
    EXPECT_NE(manager_->PlaySFX3D("Weapons/M4Fire", &speaker, set), nullptr) << set;
  }
  EXPECT_FALSE(log.Contains("There is not SoundSet")) << "a set the game names is missing from Shared.txt";
  // The looping machines keep going; shots and impacts play once.
  EXPECT_TRUE(manager_->PlaySFX3D("Effects/FireLoop", &speaker, "Medium")->loop);
  EXPECT_FALSE(manager_->PlaySFX3D("Effects/Ricochet1", &speaker, "Impact")->loop);
}

TEST_F(AudioManagerTest, LoopCountsDecideWhenPlayersEnd) {
  // The tone is 1.5 s: a count of n plays n + 1 times, a negative count until stopped.
  struct Case {
    int loop;
    double endsAfter;  // negative: never
  };
  // Each case is checked 0.1 s before its end and again 0.1 s after it. For a count of 2 that
  // means 4.4 s and 4.6 s around the end at 4.5 s. The endless case is looked at after 10 s
  // instead.
  for (const Case c : {Case{0, 1.5}, Case{2, 4.5}, Case{-1, -1.0}}) {
    SCOPED_TRACE("loop " + std::to_string(c.loop));
    eng::Handle<eng::AudioSource> player = manager_->PlaySFX("Test/Tone", 1.0f, c.loop);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->loop, c.loop != 0);
    const double checkAt = c.endsAfter > 0 ? c.endsAfter - 0.1 : 10.0;
    Step(checkAt);
    ASSERT_TRUE(player) << "ended early";
    EXPECT_TRUE(player->isPlaying());
    if (c.loop != 0) {
      // Finished repeats at the check: 4.4 / 1.5 gives 2 whole passes for a count of 2, and 10 /
      // 1.5 gives 6 for the endless player.
      EXPECT_EQ(audio_->mixer().LoopsPlayed(player->voiceId()), c.loop > 0 ? c.loop : 6);
    }
    Step(0.2);
    if (c.endsAfter > 0) {
      EXPECT_FALSE(player) << "still there after its repeats";
    } else {
      ASSERT_TRUE(player);
      EXPECT_TRUE(player->isPlaying());
      // An endless player never ends by itself, so it has to be stopped, and the handle must turn
      // false at once, without another frame.
      manager_->StopAllSFX();
      EXPECT_FALSE(player);
    }
    manager_->StopAllSFX();
  }
}

TEST_F(AudioManagerTest, CountedPlayersEndOnRealTimeThroughPause) {
  eng::Handle<eng::AudioSource> player = manager_->PlaySFX("Test/Tone");
  // With the time scale at 0, game time stands still. The 1.5 s tone must still be there at 1.4 s
  // and gone at 1.6 s of real time.
  engine_->time().SetTimeScale(0.0f);
  Step(1.4);
  EXPECT_TRUE(player);
  Step(0.2);
  EXPECT_FALSE(player);
}

TEST_F(AudioManagerTest, DestroyedPlayersAreSweptEvery60Frames) {
  manager_->PlaySFX("Test/Tone");
  ASSERT_EQ(manager_->effectsAudioSources().size(), 1u);
  for (int frame = 0; frame < 40; ++frame) Frame();  // 2 s: the player has ended
  // The ended player leaves an empty handle in the list until the next sweep, so code that walks
  // the lists has to test each handle before using it.
  EXPECT_FALSE(manager_->effectsAudioSources().front());
  EXPECT_EQ(manager_->effectsAudioSources().size(), 1u);
  for (int frame = 40; frame < 60; ++frame) Frame();
  EXPECT_TRUE(manager_->effectsAudioSources().empty());
  // The sweep sets the countdown back to its full length for the next round.
  EXPECT_EQ(manager_->pCleanLists(), AudioManager::LIST_CLEAN_TIME);
}

TEST_F(AudioManagerTest, MuteFlagsReachNewAndRunningPlayers) {
  eng::GameObject& speaker = WorldObject();
  // Set before the players are made, so they must start out muted. Music follows its own flag and
  // stays audible.
  Data::sfx = false;
  eng::AudioSource* flat = manager_->PlaySFX("Interface/Select", 1.0f, -1);
  eng::AudioSource* world = manager_->PlaySFX3D("Weapons/M4Fire", &speaker, "Aiming");
  eng::AudioSource* theme = manager_->PlayMusic("MainTheme", 1.0f, -1);
  ASSERT_TRUE(flat && world && theme);
  EXPECT_TRUE(flat->mute);
  EXPECT_TRUE(world->mute);
  EXPECT_FALSE(theme->mute);
  // The mixer receives a player's settings during a frame, so the flag is looked up there only
  // after one has run.
  Frame();
  EXPECT_TRUE(audio_->mixer().Settings(flat->voiceId()).mute) << "the mixer hears the flag";

  Data::sfx = true;
  manager_->MuteSFX(false);
  EXPECT_FALSE(flat->mute);
  EXPECT_FALSE(world->mute);
  Frame();
  EXPECT_FALSE(audio_->mixer().Settings(flat->voiceId()).mute);

  // The flag by itself mutes players made from now on. Those already running change through the
  // Mute calls, which is why flat is still audible below.
  Data::muteAllSound = true;
  EXPECT_TRUE(manager_->PlaySFX("Interface/Select")->mute);
  EXPECT_TRUE(manager_->PlayMusic("GameMusic")->mute);
  manager_->MuteMusic(true);
  EXPECT_TRUE(theme->mute);
  EXPECT_FALSE(flat->mute) << "music mute leaves effects alone";
  // Takes its argument as it stands: theme becomes audible although Data::muteAllSound is still
  // true.
  manager_->MuteAllAudio(false);
  EXPECT_FALSE(theme->mute);
}

TEST_F(AudioManagerTest, StopAndFindByNameTakeTheNewestPlayer) {
  eng::Handle<eng::AudioSource> older = manager_->PlaySFX("Bundle", "Beep", 1.0f, -1);
  eng::Handle<eng::AudioSource> newer = manager_->PlaySFX("Bundle", "Beep", 1.0f, -1);
  ASSERT_TRUE(older && newer);
  EXPECT_EQ(manager_->GetSFX("Beep"), newer.get());
  // Ends one player per call, the newest with that name. The older one keeps playing and is what
  // the next lookup finds.
  manager_->StopSFX("Beep");
  EXPECT_FALSE(newer);
  ASSERT_TRUE(older);
  Frame();
  EXPECT_TRUE(older->isPlaying());
  EXPECT_EQ(manager_->GetSFX("Beep"), older.get());
  // A player stopped by name leaves the list immediately, unlike one that runs out and waits for
  // the sweep.
  EXPECT_EQ(manager_->effectsAudioSources().size(), 1u);

  // Names are matched on the bundle clips' names only.
  EXPECT_EQ(manager_->GetSFX("Bundle/Beep"), nullptr);
  Data::sfxVolume = 0.5f;
  manager_->SetSFXVolume("Beep", 0.5f);
  // The named volume is multiplied by the setting as well: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(older->volume, 0.25f);

  eng::Handle<eng::AudioSource> theme = manager_->PlayMusic("Bundle", "Theme", 1.0f, -1);
  ASSERT_TRUE(theme);
  EXPECT_EQ(manager_->GetMusic("Theme"), theme.get());
  // Effects and music are searched separately, so a music name is not found among the effects.
  EXPECT_EQ(manager_->GetSFX("Theme"), nullptr);
  manager_->StopMusic("Theme");
  EXPECT_FALSE(theme);
  EXPECT_TRUE(older);

  manager_->StopAllAudio();
  EXPECT_FALSE(older);
  EXPECT_TRUE(manager_->effectsAudioSources().empty());
}

TEST_F(AudioManagerTest, TheMKeyTogglesAllSoundOnReleaseAndSaves) {
  eng::AudioSource* click = manager_->PlaySFX("Interface/Select", 1.0f, -1);
  eng::AudioSource* theme = manager_->PlayMusic("MainTheme", 1.0f, -1);
  int refreshes = 0;
  // The hook is class-wide but captures a local counter by reference, so it has to be cleared
  // before this test returns.
  AudioManager::refreshOpenSettingsPanel = [&] { ++refreshes; };
  eng::LogCapture log;
  // Presses and releases the key in separate frames, and checks in between that neither the flag
  // nor the number of saves has changed.
  auto pressM = [&] {
    const bool mutedBefore = Data::muteAllSound;
    const int savesBefore = log.Count("[UserData] Saved string:");
    input_->KeyDown(eng::KeyCode::M);
    Frame();
    EXPECT_EQ(Data::muteAllSound, mutedBefore) << "the key acts when it is released";
    EXPECT_EQ(log.Count("[UserData] Saved string:"), savesBefore);
    input_->KeyUp(eng::KeyCode::M);
    Frame();
  };

  pressM();
  EXPECT_TRUE(Data::muteAllSound);
  // Muting everything also turns the separate effects and music flags off, and the second press
  // turns both back on.
  EXPECT_FALSE(Data::sfx);
  EXPECT_FALSE(Data::music);
  EXPECT_TRUE(click->mute);
  EXPECT_TRUE(theme->mute);
  EXPECT_EQ(log.Count("[UserData] Saved string:"), 1);
  // Reads the stored text itself, to show that the new flag was written and not just logged as
  // saved.
  EXPECT_NE(engine_->preferences().GetString("Save").find("SFX false"), std::string::npos);

  pressM();
  EXPECT_FALSE(Data::muteAllSound);
  EXPECT_TRUE(Data::sfx);
  EXPECT_TRUE(Data::music);
  EXPECT_FALSE(click->mute);
  EXPECT_FALSE(theme->mute);
  EXPECT_EQ(log.Count("[UserData] Saved string:"), 2);
  EXPECT_NE(engine_->preferences().GetString("Save").find("SFX true"), std::string::npos);
  EXPECT_EQ(refreshes, 2);
  AudioManager::refreshOpenSettingsPanel = nullptr;
}

TEST_F(AudioManagerTest, PauseLevelsKeepThePlayersMusicVolume) {
  Data::musicVolume = 0.5f;
  eng::AudioSource* theme = manager_->PlayMusic("MainTheme", 1.0f, -1);
  eng::AudioSource* click = manager_->PlaySFX("Interface/Select", 1.0f, -1);
  ASSERT_TRUE(theme && click);
  EXPECT_FLOAT_EQ(theme->volume, 0.5f);
  // The scale is applied to Data::musicVolume, not to the player's current volume: 0.5 * 0.1 =
  // 0.05, then 0.5 * 1.0 = 0.5. Scaling the current volume would leave the music at 0.05 after
  // resuming.
  manager_->SetAllMusicVolumeScaled(0.1f);  // paused
  EXPECT_FLOAT_EQ(theme->volume, 0.05f);
  manager_->SetAllMusicVolumeScaled(1.0f);  // resumed
  EXPECT_FLOAT_EQ(theme->volume, 0.5f);
  EXPECT_FLOAT_EQ(click->volume, 1.0f) << "effects keep their volume";
  // The settings' own volume is given as it stands.
  manager_->SetAllMusicVolume(0.3f);
  // Not multiplied by the setting, which would have given 0.15.
  EXPECT_FLOAT_EQ(theme->volume, 0.3f);
  manager_->SetAllSFXVolume(0.7f);
  EXPECT_FLOAT_EQ(click->volume, 0.7f);
}

TEST_F(AudioManagerTest, LogAllAudioListsLivePlayers) {
  manager_->PlaySFX("Bundle", "Beep", 1.0f, -1);
  manager_->PlayMusic("Bundle", "Theme", 1.0f, -1);
  eng::LogCapture log;
  manager_->LogAllAudio();
  // The whole log is compared, so the order matters: effects before music, each player under its
  // clip's name rather than the short name it was asked for by.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"LogAllAudio:", "SFX:", "Beep_SFX", "Music:", "Theme_MSC"}));
}

TEST(AudioRandomVariantTest, CountedNamesPickOneOfTheirVariants) {
  std::set<std::string> seen;
  // The number after the underscore is an exclusive upper limit, so 4 gives the variants 1 to 3.
  // With 200 draws, missing one of the three is practically impossible if the choice is even.
  for (int i = 0; i < 200; ++i) seen.insert(AudioManager::RandomVariant("BulletImpact_4"));
  EXPECT_EQ(seen, (std::set<std::string>{"BulletImpact1", "BulletImpact2", "BulletImpact3"}));
  // A limit of 2 leaves variant 1 as the sole choice, which makes the result fixed.
  EXPECT_EQ(AudioManager::RandomVariant("Explosion_2"), "Explosion1");
  // Without an underscore the name comes back unchanged, while a suffix that is not a number is a
  // data error.
  EXPECT_EQ(AudioManager::RandomVariant("Interface/Select"), "Interface/Select");
  EXPECT_THROW(AudioManager::RandomVariant("Ricochet_x"), DataError);
}

}  // namespace
}  // namespace tolvar
