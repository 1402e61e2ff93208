// The HUD made from its template over a hero and a mission set up by hand: the opening sequence and
// the moment it starts the mission, the numbers that follow play, kill streaks, the low-health warning
// and the notifications.
#include <gtest/gtest.h>

#include "combat/hero/HeroFixture.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/weapons/Weapon.h"
#include "core/localization/XLocalization.h"
#include "missions/MissionManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiImage.h"
#include "ui/AtlasManager.h"
#include "ui/GamePanel.h"
#include "ui/hud/HudRules.h"

namespace tolvar::testing {
namespace {

// Adds the HUD's needs to the hero's fixture. A test normally calls Hero, then SetUpMission, sets
// any GameData switches, and only then calls MakeHud, because the opening sequence runs from the
// moment the HUD is shown. After that it changes the hero, the mission or GameData directly and
// lets frames pass until the HUD has followed.
class HudFixture : public HeroFixture {
 protected:
  // Cash, the mission's state and the language are static and outlive a test, so each test begins
  // by putting them into a known state.
  HudFixture() {
    GameData::cash = 0;
    GameData::skipGetReady = false;
    GameData::boughtShopItems.clear();
    GamePanel::Install();
    GamePanel::Initialize();
    PickUpManager::Initialize();
    AtlasManager::Initialize();
    MissionManager::ResetState();
    // The language is fixed because some expectations are literal English, such as "Mission 1:
    // First Blood".
    XLocalization::SetLanguage("English (US)");
  }
  // Runs before the destructor of HeroFixture. The language is marked as not loaded again, so that
  // a later test does not take this one's texts for its own.
  ~HudFixture() override {
    XLocalization::currentLanguage = "Example";
    XLocalization::localizationLoaded = false;
    MissionManager::ResetState();
    GameData::skipGetReady = false;
    GameData::mission = 1;
    GameData::cash = 0;
    AtlasManager::Clear();
  }

  // Mission n set up and waiting for its start, as the level leaves it for the HUD.
  MissionData& SetUpMission(int n) {
    GameData::mission = n;
    auto data = std::make_shared<MissionData>();
    data->mission = n;
    data->target = "EnemySuit";
    data->targetAmount = data->targetsLeft = 3;
    // Times are in milliseconds, so this goal is 60 s.
    data->targetTime = 60000;
    data->targetScore = 700;
    // The manager shares ownership of the mission. The reference returned below is good only while
    // something still holds that data, so don't use it after the manager has moved on to another
    // mission.
    MissionManager::missionData = data;
    // Setup and not Running: starting the mission is the HUD's job, and several tests check that
    // it does so.
    MissionManager::status = MissionManager::Status::Setup;
    return *data;
  }

  // Puts the HUD below a canvas object of its own. The opening test relies on this parent: it
  // destroys the canvas object to get rid of the HUD with it.
  GamePanel& MakeHud() {
    eng::GameObject& canvas = engine_->CreateObject("Interface");
    canvas.AddComponent<eng::RectTransform>();
    canvas.AddComponent<eng::Canvas>();
    eng::GameObject* prototype = engine_->resources().LoadTemplate("Prefabs/2D/GamePanel_Prefab");
    EXPECT_NE(prototype, nullptr);
    eng::GameObject& hud = engine_->Instantiate(*prototype, &canvas.transform());
    // Switched on explicitly, so that the HUD shows whether or not the template is stored as
    // active.
    hud.SetActive(true);
    return *hud.GetComponent<GamePanel>();
  }

  // Adding 0.5 rounds to the nearest frame. A quotient that comes out as 29.999 would otherwise be
  // cut to 29 and the test would run one frame short.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
  // An unset handle counts as not shown, and so does an element that is on below a parent that is
  // off.
  static bool Shown(const eng::Handle<eng::GameObject>& element) { return element && element->activeInHierarchy(); }
  // An empty path means the element itself. A missing object or text gives a marker with the path
  // in it, so the failed comparison says what was not found. The element must be set, since it is
  // used without a check.
  static std::string TextBelow(const eng::Handle<eng::GameObject>& element, const char* path) {
    eng::Transform* found = path[0] ? element->transform().Find(path) : &element->transform();
    eng::Text* text = found ? found->gameObject().GetComponent<eng::Text>() : nullptr;
    return text ? text->text() : std::string("<no text ") + path + ">";
  }
  // The loop of that clip that still plays.
  eng::AudioSource* Playing(const std::string& clip) const {
    // The name of the clip is not enough; the source must also be playing. A null result therefore
    // means that the sound is not heard now.
    for (const auto& player : Scripts::audioManager->effectsAudioSources()) {
      if (player && player->Clip() && player->Clip()->Name() == clip && player->isPlaying()) return player.get();
    }
    return nullptr;
  }
};

// Each checkpoint gives the whole picture at one moment, so an element that comes too early or
// stays too long fails as well. Free roam has no title stage, and its last three checkpoints come
// 2.5 s earlier than the mission's: 4.5, 5.2 and 7.2 become 2.0, 2.7 and 4.7.
TEST_F(HudFixture, TheOpeningSequenceShowsTitleAndGoalsThenStartsTheMissionAtGo) {
  struct Checkpoint {
    double at;  // seconds since the HUD was shown
    bool title, getReady, go, started, gameplay;
  };
  struct Case {
    const char* name;
    int mission;
    bool skipGetReady;
    std::vector<Checkpoint> checkpoints;
  };
  const Case cases[] = {
      {"a mission",
       1,
       false,
       {{0.5, false, false, false, false, false},
        {1.5, true, false, false, false, false},
        {3.8, false, false, false, false, false},
        {4.5, false, true, false, false, false},
        {5.2, false, false, true, true, false},
        {7.2, false, false, false, true, true}}},
      {"free roam: no title, no goals",
       MissionManager::kOpenWorldMission,
       false,
       {{1.2, false, false, false, false, false},
        {2.0, false, true, false, false, false},
        {2.7, false, false, true, true, false},
        {4.7, false, false, false, true, true}}},
      {"get ready skipped", 1, true, {{0.1, false, false, false, true, true}}},
  };
  Hero();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpMission(c.mission);
    // Set before the HUD is made, since a skipped sequence must already be over at the first
    // checkpoint, 0.1 s in.
    GameData::skipGetReady = c.skipGetReady;
    GamePanel& hud = MakeHud();
    double now = 0;
    for (const Checkpoint& point : c.checkpoints) {
      // The table holds times since the start, so only the difference is run: from 0.5 to 1.5 that
      // is one second.
      Seconds(point.at - now);
      now = point.at;
      SCOPED_TRACE(point.at);
      EXPECT_EQ(Shown(hud.mission), point.title);
      // The goals share the title's column because both must come and go together.
      EXPECT_EQ(Shown(hud.progress), point.title);
      EXPECT_EQ(Shown(hud.getReady), point.getReady);
      EXPECT_EQ(Shown(hud.go), point.go);
      EXPECT_EQ(MissionManager::missionInProgress, point.started);
      EXPECT_EQ(Shown(hud.weapon), point.gameplay);
      EXPECT_EQ(Shown(hud.time), point.gameplay);
      // The sequence outlasts the start of the mission. At 5.2 s the mission is already in
      // progress, but the flag stays true until the elements of play appear.
      EXPECT_EQ(hud.gamePanelSequenceInProgress, !point.gameplay);
    }
    // The targets still to go are no part of free roam.
    EXPECT_EQ(Shown(hud.target), c.mission != MissionManager::kOpenWorldMission);
    // Destroyed at once, together with its canvas, so that the next case does not run with two
    // HUDs.
    engine_->DestroyImmediate(hud.transform().parent()->gameObject());
    MissionManager::ResetState();
  }
}

// The record meets one goal and misses another: 50000 is below the time limit of 60000, while 600
// is below the 700 points asked for. The time line must therefore show the success text and its
// icon, and the score line the open goal with its circle.
TEST_F(HudFixture, TheTitleAndGoalsSayWhatTheStoredRecordHasMet) {
  Hero();
  SetUpMission(1);
  MissionData record;
  record.mission = 1;
  record.completed = true;
  record.totalTime = 50000;  // beats 60 s
  record.targetTime = 60000;
  record.totalScore = 600;  // short of 700
  record.targetScore = 700;
  MissionManager::missionProgress = {record};
  GamePanel& hud = MakeHud();
  // At 1.5 s the title and goals are on screen, as the table of the opening test has it.
  Seconds(1.5);
  EXPECT_EQ(TextBelow(hud.mission, "Header"), "Mission 1: First Blood");
  EXPECT_EQ(TextBelow(hud.progress, "TargetTime/Text"), XLocalization::Get("BeatTimeSuccesText"));
  EXPECT_EQ(TextBelow(hud.progress, "TargetScore/Text"), XLocalization::Get("BeatScoreText") + " 700");
  EXPECT_EQ(TextBelow(hud.progress, "HiddenPackage/Text"), XLocalization::Get("FindPackageText"));
  // activeSelf reads the mark's own switch. Icon and circle are both checked, because exactly one
  // of the two may be on in each line.
  EXPECT_TRUE(hud.progress->transform().Find("TargetTime/Icon")->gameObject().activeSelf());
  EXPECT_FALSE(hud.progress->transform().Find("TargetTime/Circle")->gameObject().activeSelf());
  EXPECT_FALSE(hud.progress->transform().Find("TargetScore/Icon")->gameObject().activeSelf());
  EXPECT_TRUE(hud.progress->transform().Find("TargetScore/Circle")->gameObject().activeSelf());
}

// Two seconds in, the sequence is still far from GO, which the opening test finds at 5.2 s. Hiding
// the object must not leave it stuck there, because it is the sequence that starts the mission.
TEST_F(HudFixture, ShownAgainInTheMiddleOfTheSequenceTheHudStillStartsTheMission) {
  Hero();
  SetUpMission(1);
  GamePanel& hud = MakeHud();
  Seconds(2);
  hud.gameObject().SetActive(false);  // a cinematic shot hides the HUD before "GO"
  // Only three seconds have passed in all when the HUD returns. The start expected one frame later
  // therefore cannot come from the sequence having run its normal length.
  Seconds(1);
  hud.gameObject().SetActive(true);
  Frames(1);
  EXPECT_TRUE(MissionManager::missionInProgress) << "the mission would never start";
  EXPECT_FALSE(hud.gamePanelSequenceInProgress);
  EXPECT_TRUE(Shown(hud.weapon));
  EXPECT_FALSE(Shown(hud.mission));
  EXPECT_FALSE(Shown(hud.go));
}

// Play is skipped to directly, then the sources of the numbers are overwritten and one frame is
// run. The HUD must read them afresh in that frame, as nothing tells it about the changes.
TEST_F(HudFixture, EveryNumberFollowsPlay) {
  Tolvar& hero = Hero();
  MissionData& mission = SetUpMission(1);
  GameData::skipGetReady = true;
  GamePanel& hud = MakeHud();
  Frames(2);
  ASSERT_TRUE(MissionManager::missionInProgress);

  hero.weapon->ammo = 17;
  hero.weapon->unlimitedAmmo = false;
  mission.targetsLeft = 2;
  mission.score = 1250;
  // 75500 ms are 75.5 s and read "1:15": the part of a second is dropped, since rounding would
  // give 1:16.
  mission.time = 75500;
  GameData::cash = 1234567;
  hero.characterData.health = 60;
  hero.characterData.bulletTimeAsPercentage = 0.25f;
  Frames(1);
  EXPECT_EQ(TextBelow(hud.weapon, "WeaponAmmo"), "17");
  EXPECT_FALSE(hud.weapon->transform().Find("InfinityIcon")->gameObject().activeSelf());
  EXPECT_EQ(TextBelow(hud.target, "TargetValue"), "x 2");
  EXPECT_EQ(TextBelow(hud.scoreElement, "ScoreValue"), "1,250");
  EXPECT_EQ(TextBelow(hud.cash, "CashValue"), "$1,234,567");
  EXPECT_EQ(TextBelow(hud.time, "Value"), "1:15");
  // The bar is filled by scaling it in x. A health of 60 gives 0.6, so full health is 100.
  EXPECT_FLOAT_EQ(hud.health->transform().Find("BarFrame/BarFill")->localScale().x, 0.6f);
  EXPECT_NEAR(hud.bulletTime->transform().Find("BarFrame/BarFill")->localScale().x, 0.25f, 0.01f) << "it refills";
  eng::UiImage* icon = hud.weapon->transform().Find("WeaponIcon")->gameObject().GetComponent<eng::UiImage>();
  ASSERT_TRUE(icon->sprite());
  // The icon's sprite is found by the weapon's type, so the two names must match.
  EXPECT_EQ(icon->sprite()->name, hero.weapon->type);

  // The button on the weapon's picture is for touch builds only. The test of the touch build
  // expects the same "Back" button to be enabled.
  EXPECT_FALSE(hud.weapon->transform().Find("Back")->gameObject().GetComponent<eng::TouchButton>()->enabled())
      << "a click on the weapon's picture fires as anywhere else";

  hero.weapon->unlimitedAmmo = true;
  Frames(1);
  EXPECT_TRUE(hud.weapon->transform().Find("InfinityIcon")->gameObject().activeSelf());
  EXPECT_FALSE(hud.weapon->transform().Find("WeaponAmmo")->gameObject().activeSelf());
}

// The kills come half a second apart, and each one must restart the three seconds. The row with 25
// kills takes 12.5 s to build up and would break into several streaks otherwise. The scores add up
// like the awards: 11 kills earn the 400 of a MultiKill plus the 800 of an UltraKill.
TEST_F(HudFixture, AKillStreakIsAwardedThreeSecondsAfterItsLastKill) {
  struct Case {
    int kills;
    int score;  // what the awards add
  };
  const Case cases[] = {{1, 0}, {2, 100}, {5, 400}, {11, 400 + 800}, {25, 400 + 800 + 1600}};
  Hero();
  SetUpMission(1);
  GameData::skipGetReady = true;
  GamePanel& hud = MakeHud();
  Frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kills);
    // The score is static, so it is cleared to leave only what this case's awards add.
    GamePanel::score = 0;
    for (int i = 0; i < c.kills; ++i) {
      hud.AddKillStreakKill();
      Seconds(0.5);
    }
    EXPECT_TRUE(Shown(hud.killStreak));
    EXPECT_EQ(TextBelow(hud.killStreak, "Text"), "x" + std::to_string(c.kills));
    // The loop already ran 0.5 s after the last kill, so this reaches 2.9 s and the next wait 3.2
    // s, just before and just after the award.
    Seconds(2.4);
    EXPECT_EQ(GamePanel::score, 0) << "awarded before three seconds passed";
    Seconds(0.3);
    EXPECT_EQ(GamePanel::score, c.score);
    EXPECT_FALSE(Shown(hud.killStreak));
    // The count must be back at zero, or the next case would start from this one's kills.
    EXPECT_EQ(hud.killStreakAmount, 0);
  }
}

// Kills in bullet time are counted but not shown. Two of them and one afterwards make a streak of
// three, which earns 200 points as a single TripleKill.
TEST_F(HudFixture, KillsInBulletTimeJoinTheNextStreakShown) {
  Tolvar& hero = Hero();
  SetUpMission(1);
  GameData::skipGetReady = true;
  GamePanel& hud = MakeHud();
  Frames(2);
  hero.isInBulletTime = true;
  hud.AddKillStreakKill();
  hud.AddKillStreakKill();
  EXPECT_FALSE(Shown(hud.killStreak));
  hero.isInBulletTime = false;
  hud.AddKillStreakKill();
  EXPECT_EQ(TextBelow(hud.killStreak, "Text"), "x3");
  // Cleared after the kills, so that the check below sees the award alone.
  GamePanel::score = 0;
  Seconds(3.2);
  EXPECT_EQ(GamePanel::score, 200) << "a triple kill";
}

// The warning starts below 34 and ends above it, and the border itself keeps the present state.
// The steps reach 34 from both sides: after 20 the warning stays on, after 35 it stays off. With a
// single limit for both directions, health hovering at the border could switch the sound and the
// flash on and off.
TEST_F(HudFixture, LowHealthFlashesAndLoopsItsWarningUntilHealthIsBack) {
  Tolvar& hero = Hero();
  SetUpMission(1);
  GameData::skipGetReady = true;
  GamePanel& hud = MakeHud();
  Frames(2);
  struct Step {
    float health;
    bool warning;
  };
  // Exactly 0.34 changes nothing either way.
  const Step steps[] = {{34, false}, {33, true}, {20, true}, {34, true}, {35, false}, {34, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.health);
    hero.characterData.health = step.health;
    Seconds(0.5);
    EXPECT_EQ(hud.healthWarning, step.warning);
    EXPECT_EQ(hud.hitLooping, step.warning) << "the endless flash";
    EXPECT_EQ(Playing("LowHealth") != nullptr, step.warning) << "the low-health loop";
  }
  // The count covers all the steps so far, three of which had the warning on.
  EXPECT_EQ(Played("LowHealth"), 1) << "one loop for the whole warning";

  // Hidden under the pause screen and shown again with health still low, the HUD flashes on.
  hero.characterData.health = 20;
  Seconds(0.5);
  ASSERT_TRUE(hud.hitLooping);
  hud.gameObject().SetActive(false);
  Frames(1);
  hud.gameObject().SetActive(true);
  eng::UiImage* flash = hud.hit->GetComponent<eng::UiImage>();
  int changes = 0;
  // Read after the HUD is back, so the count begins with whatever state the flash returned in.
  bool was = flash->enabled();
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    if (flash->enabled() != was) ++changes;
    was = flash->enabled();
  }
  // One change could be the flash going off and staying off. Two show that it went on cycling.
  EXPECT_GE(changes, 2) << "the flash stopped for good behind the pause screen";
  hero.characterData.health = 50;
  Seconds(0.5);
  EXPECT_FALSE(hud.hitLooping);
}

// A health of 80 is well above the limit of the low-health warning, so the flash here comes from
// the loss of health alone and must not loop.
TEST_F(HudFixture, AHitFlashesTheScreensEdgeOnce) {
  Tolvar& hero = Hero();
  SetUpMission(1);
  GameData::skipGetReady = true;
  GamePanel& hud = MakeHud();
  Frames(2);
  eng::UiImage* flash = hud.hit->GetComponent<eng::UiImage>();
  // The flash is switched through its image component and not through its object, so the test
  // reads enabled() and not activeSelf().
  EXPECT_FALSE(flash->enabled());
  hero.characterData.health = 80;
  Frames(2);
  EXPECT_TRUE(flash->enabled());
  EXPECT_FALSE(hud.hitLooping) << "one cycle";
  EXPECT_EQ(Played("Hit"), 1);
  Seconds(0.6);
  EXPECT_FALSE(flash->enabled()) << "over after one cycle";
}

// Goes through the static PickUp, as the game does, and finds the notification by its tag. The
// amount is appended to the description, so 50 ends it with " $ 50".
TEST_F(HudFixture, APickUpPopsUpOneNotificationInItsColours) {
  Hero();
  SetUpMission(1);
  GameData::skipGetReady = true;
  GamePanel& hud = MakeHud();
  Frames(2);
  // Searched anew at each call, because the notification object changes from one pick-up to the
  // next.
  const auto notes = [&] { return engine_->FindObjectsWithTag("PickUpDynamic"); };

  GamePanel::PickUp("CashBig", 50);
  Frames(1);
  ASSERT_EQ(notes().size(), 1u);
  eng::GameObject* note = notes()[0];
  EXPECT_EQ(note->transform().parent(), &hud.pickUps->transform());
  eng::Text* header = note->transform().Find("Header")->gameObject().GetComponent<eng::Text>();
  EXPECT_EQ(header->text(), XLocalization::Get("PickUpCashBigHeaderText"));
  EXPECT_EQ(header->color().g, tolvar::hud::colours::kGreen.g);
  EXPECT_EQ(note->transform().Find("Description")->gameObject().GetComponent<eng::Text>()->text(),
            XLocalization::Get("PickUpCashBigDescriptionText") + " $ 50");
  EXPECT_FALSE(note->transform().Find("Icon")->gameObject().activeSelf());

  GamePanel::PickUp("DoubleKill");
  Frames(1);
  ASSERT_EQ(notes().size(), 1u) << "the new notification replaces the old";
  // The old pointer belongs to the notification that was replaced, so it must be fetched again
  // before use.
  note = notes()[0];
  EXPECT_TRUE(note->transform().Find("Icon")->gameObject().activeSelf());
  EXPECT_FALSE(note->transform().Find("Header")->gameObject().activeSelf()) << "a header of \"None\" stays hidden";

  GamePanel::PickUp("OneKill");
  Frames(1);
  EXPECT_EQ(notes().size(), 1u) << "a single kill shows nothing";
}

// Uses the real button and not the hero's flag, so the hero enters and leaves bullet time by his
// own code. The lists hold the addresses of the handles, and each is looked at when its turn
// comes.
TEST_F(HudFixture, BulletTimeKeepsOnlyThePortraitAndTheMeterAndGivesTheViewBack) {
  Tolvar& hero = Hero();
  SetUpMission(1);
  GameData::skipGetReady = true;
  GamePanel& hud = MakeHud();
  Frames(2);
  input_->SetButtonDown("TolvarTime");
  Frames(2);
  ASSERT_TRUE(hero.isInBulletTime);
  for (auto* element : {&hud.weapon, &hud.explosive, &hud.scoreElement, &hud.cash, &hud.time, &hud.health}) {
    EXPECT_FALSE(Shown(*element)) << (*element)->name();
  }
  EXPECT_TRUE(Shown(hud.player));
  EXPECT_TRUE(Shown(hud.bulletTime));
  input_->SetButtonUp("TolvarTime");
  Frames(2);
  ASSERT_FALSE(hero.isInBulletTime);
  // The meter joins this list, as it must stay on view when bullet time is over.
  for (auto* element : {&hud.weapon, &hud.scoreElement, &hud.cash, &hud.time, &hud.health, &hud.bulletTime}) {
    EXPECT_TRUE(Shown(*element)) << (*element)->name();
  }
}

// The mobile switch is set before the hero and the HUD are made, so that both start out on a touch
// build. The hero gets two weapons and the mission allows jumping, because the cycle and jump
// buttons depend on these.
TEST_F(HudFixture, OnATouchBuildTheHeroOnFootHasHisButtons) {
  GameData::mobile = true;
  Tolvar& hero = Hero();
  Arm(hero, {0, 1}, 0);
  MissionData& mission = SetUpMission(1);
  mission.canJump = true;
  GameData::skipGetReady = true;
  GamePanel& hud = MakeHud();
  Frames(2);
  EXPECT_TRUE(Shown(hud.mobileButtons));
  EXPECT_TRUE(Shown(hud.joystickLeft));
  EXPECT_TRUE(Shown(hud.jumpButton));
  EXPECT_TRUE(Shown(hud.tolvarTimeButton));
  EXPECT_TRUE(Shown(hud.cycleWeaponButton)) << "two weapons to cycle";
  EXPECT_FALSE(Shown(hud.primaryFireButton)) << "on foot the weapon icon is the fire button";
  EXPECT_FALSE(Shown(hud.driftButton));
  EXPECT_FALSE(Shown(hud.controls)) << "no keyboard hints on a phone";
  EXPECT_EQ(TextBelow(hud.vehicle, "VehicleEnter/Label"), XLocalization::Get("VehicleEnterTouchText"));
  // Each picture must send its own virtual button: the weapon's sends Fire1 and the explosive's
  // Fire2.
  for (auto [element, button] : {std::pair{&hud.weapon, "Fire1"}, std::pair{&hud.explosive, "Fire2"}}) {
    auto* touch = (*element)->transform().Find("Back")->gameObject().GetComponent<eng::TouchButton>();
    ASSERT_NE(touch, nullptr);
    EXPECT_TRUE(touch->enabled()) << "the picture is the fire button";
    EXPECT_EQ(touch->buttonName(), button);
  }
}

// The hero's side reaches the HUD through a hook. No frame runs between the call and the check, so
// the hook must act at once.
TEST_F(HudFixture, TheDynamiteButtonShowsAtADynamiteSpot) {
  Hero();
  SetUpMission(1);
  GameData::skipGetReady = true;
  GamePanel& hud = MakeHud();
  Frames(2);
  EXPECT_FALSE(Shown(hud.dynamitePlaceButton));
  TolvarHooks::Get().updateDynamitePlaceButton(true);
  EXPECT_TRUE(Shown(hud.dynamitePlaceButton));
  TolvarHooks::Get().updateDynamitePlaceButton(false);
  EXPECT_FALSE(Shown(hud.dynamitePlaceButton));
}

// The target is a Barrel, while the mission asks for EnemySuit, so points are due for other
// targets too. The 100 points are counted on two ways and make 200.
TEST_F(HudFixture, AReportedTargetRaisesTheMissionsScoreTwice) {
  Hero();
  MissionData& mission = SetUpMission(1);
  GameData::skipGetReady = true;
  // The HUD itself is not used here, but it has to exist: the second hundred points come through
  // it.
  MakeHud();
  Frames(2);
  ASSERT_TRUE(MissionManager::missionInProgress);
  MissionManager::ProcessTarget("Barrel", 100);
  EXPECT_EQ(mission.score, 200) << "once by the mission, once by the HUD's score notification";
}

}  // namespace
}  // namespace tolvar::testing
