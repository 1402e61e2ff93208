// Setting a weapon up: its data, the model in the hand, the muzzle and shell points with their
// effects, the holding pose, and set-ups that fail without taking the game down.
#include <gtest/gtest.h>

#include <string>

#include "combat/weapons/WeaponFixture.h"
#include "economy/ShopItemManager.h"
#include "platform/base/Log.h"
#include "platform/render/ParticleSystem.h"

namespace tolvar::test {
namespace {

using WeaponSetUpTest = WeaponFixture;

// The expected values are those of the DesertEagle entry in the fixture's data. The AK47 follows
// because it is the kind there that has both burst keys.
TEST_F(WeaponSetUpTest, TheKindsDataFillsTheFieldsAndTheOptionalBurstKeysDefault) {
  auto pistol = Armed("DesertEagle");
  ASSERT_TRUE(pistol->ready());
  EXPECT_EQ(pistol->type, "DesertEagle");
  EXPECT_EQ(pistol->prefab, "TestGun");
  EXPECT_FALSE(pistol->searchModel);
  // This is the running wait and sourceRof the rate it is set back to. It starts at the full 0.4,
  // so a new weapon does not fire at once, which is why many tests set it to 0 first.
  EXPECT_FLOAT_EQ(pistol->rof, 0.4f);
  EXPECT_FLOAT_EQ(pistol->sourceRof, 0.4f);
  EXPECT_EQ(pistol->projectile, "TestBullet");
  EXPECT_EQ(pistol->amount, 1);
  EXPECT_EQ(pistol->burst, 1);  // no "Burst": one shot per burst
  EXPECT_EQ(pistol->sourceBurst, 1);
  EXPECT_FLOAT_EQ(pistol->burstRof, 0.4f);  // no "BurstRof": the rate of fire
  EXPECT_FLOAT_EQ(pistol->accuracy, 1);
  EXPECT_FLOAT_EQ(pistol->recoil, 0.1f);
  EXPECT_FLOAT_EQ(pistol->shake, 0.5f);
  EXPECT_EQ(pistol->ammo, 30);
  EXPECT_FALSE(pistol->unlimitedAmmo);
  EXPECT_EQ(pistol->muzzleFlash, "Test");
  EXPECT_EQ(pistol->shell, "Test");
  EXPECT_EQ(pistol->sound, "DesertEagleFire");
  // The kind's whole entry stays with the weapon, beside the fields filled from it.
  EXPECT_EQ(pistol->weaponData.At("Ammo").i(), 30);
  EXPECT_EQ(pistol->parent.get(), owner_);
  EXPECT_EQ(pistol->animator.get(), animator_);

  // A second figure is made here, so owner_ and animator_ no longer belong to the pistol. Its
  // checks on them had to come first.
  auto rifle = Armed("AK47");
  EXPECT_EQ(rifle->burst, 3);
  EXPECT_EQ(rifle->sourceBurst, 3);
  EXPECT_FLOAT_EQ(rifle->burstRof, 0.05f);
}

TEST_F(WeaponSetUpTest, TheModelSitsInTheHandAtTheTemplatesPlacementWithItsEffectsOnItsPoints) {
  auto weapon = Armed("DesertEagle");
  ASSERT_TRUE(weapon->ready());
  eng::GameObject* model = weapon->weaponModel.get();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name(), "TestGun_Prefab");
  EXPECT_EQ(model->transform().parent(), &hand_->transform());
  // The placement is compared in the hand's space, since the arm and hand add offsets of their own
  // to the world position.
  EXPECT_LT((model->transform().localPosition() - eng::Vector3(0.02f, -0.03f, 0.05f)).Magnitude(), 1e-5f);
  EXPECT_EQ(model->layer(), hand_->layer());  // on the owner's layer, like the rest of the figure

  ASSERT_NE(weapon->muzzleObject.get(), nullptr);
  EXPECT_EQ(weapon->muzzleObject->name(), "TestGunFire1_Dummy");
  EXPECT_LT((weapon->bulletOrigin() - weapon->muzzleObject->transform().position()).Magnitude(), 1e-5f);
  ASSERT_EQ(weapon->muzzleFlashEmitters.size(), 1u);
  const eng::Transform& flash = weapon->muzzleFlashEmitters[0]->transform();
  EXPECT_EQ(flash.parent(), &weapon->muzzleObject->transform());
  // The two templates are treated differently: the gun keeps the placement written in its file,
  // while an effect is set to zero on its point.
  EXPECT_EQ(flash.localPosition(), eng::Vector3::Zero());  // the template's own placement is dropped
  EXPECT_LT(eng::Quaternion::Angle(flash.localRotation(), eng::Quaternion::Identity()), 1e-3f);

  ASSERT_TRUE(weapon->shellAvailable);
  ASSERT_NE(weapon->shellObject.get(), nullptr);
  EXPECT_EQ(weapon->shellObject->name(), "TestGunShell1_Dummy");
  ASSERT_EQ(weapon->shellEmitters.size(), 1u);
  EXPECT_EQ(weapon->shellEmitters[0]->transform().parent(), &weapon->shellObject->transform());
}

// The model does have a shell point, so it is the word None in the kind's data that switches the
// shells off.
TEST_F(WeaponSetUpTest, AShellOfNoneEjectsNothing) {
  auto rifle = Armed("AK47");
  ASSERT_TRUE(rifle->ready());
  EXPECT_FALSE(rifle->shellAvailable);
  EXPECT_TRUE(rifle->shellEmitters.empty());
}

TEST_F(WeaponSetUpTest, ThePlayersWeaponIsShownAndHeldAnEnemysIsNotTouched) {
  auto pistol = Armed("DesertEagle");
  EXPECT_TRUE(animator_->GetBool("DesertEagle"));
  EXPECT_TRUE(pistol->weaponModel->activeSelf());

  // Putting the gun away must change the model and the pose together; otherwise the figure would
  // hold nothing in an armed pose, or a gun in an empty-handed one.
  pistol->SetWeaponActive(false);
  EXPECT_FALSE(animator_->GetBool("DesertEagle"));
  EXPECT_FALSE(pistol->weaponModel->activeSelf());
  pistol->SetWeaponActive(true);
  EXPECT_TRUE(animator_->GetBool("DesertEagle"));
  EXPECT_TRUE(pistol->weaponModel->activeSelf());

  // This arms a new figure whose booleans all start false, so the last check shows that an enemy's
  // set-up did not switch on the player's pose.
  auto enemy = Armed("EnemyWeapon", Enemy());
  EXPECT_EQ(enemy->type, "EnemyPistol");  // an enemy's gun is named by its owner's data
  EXPECT_TRUE(enemy->ready());
  EXPECT_FALSE(animator_->GetBool("DesertEagle"));
}

// A computer-driven figure's animator that tells its guns apart learns how the gun in hand is held,
// and forgets it when the figure re-arms; an animator without the gun's kind is left alone, unwarned.
TEST_F(WeaponSetUpTest, AnEnemysGunSetsTheHoldingBooleanOfItsKindWhereTheAnimatorHasOne) {
  // The figure is made by hand because Armed would make another one with the standard controller.
  // The controller must be in place before Initialize, which sets the boolean.
  eng::GameObject& owner = Figure();
  animator_->SetController(eng::AnimatorController::ParseText(
      R"({"parameters": [{"name": "Fire1", "type": "bool"}, {"name": "EnemyPistol", "type": "bool"},
                          {"name": "EnemyRifle", "type": "bool"}],
          "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1.0}]}]})",
      "Enemy.json"));
  std::unique_ptr<Weapon> pistol = Weapon::Create("EnemyWeapon");
  pistol->Initialize(Enemy("EnemyPistol"), owner, animator_);
  ASSERT_TRUE(pistol->ready());
  EXPECT_TRUE(animator_->GetBool("EnemyPistol"));
  EXPECT_FALSE(animator_->GetBool("EnemyRifle"));
  EXPECT_TRUE(pistol->weaponModel->activeSelf());
  pistol->SetHoldingPose(false);
  EXPECT_FALSE(animator_->GetBool("EnemyPistol"));

  // Capturing starts before the set-up so that a warning from there is seen as well as one from
  // the call that clears the pose.
  eng::LogCapture log;
  auto unknown = Armed("EnemyWeapon", Enemy());  // this figure's animator has no "EnemyPistol"
  EXPECT_TRUE(unknown->initialized);
  unknown->SetHoldingPose(false);
  EXPECT_FALSE(log.Contains("does not exist")) << ::testing::PrintToString(log.Messages());
}

TEST_F(WeaponSetUpTest, TheMagnumIsHeldLikeThePistolButKeepsItsOwnData) {
  // The Magnum's model is named after it.
  Data::Shared["Weapons"].d()["Magnum"].d()["Prefab"] = DicEntry(std::string("Magnum"));
  // Both the data and the file must be ready before Armed reads them. The muzzle point's name
  // begins with the model's name, so it is MagnumFire1_Dummy here and not TestGunFire1_Dummy.
  std::ofstream(assets_ / "Prefabs/Weapons/Magnum_Prefab.json")
      << R"({"objects": [{"name": "Magnum_Prefab", "children": [{"name": "MagnumFire1_Dummy"}]}]})";
  auto magnum = Armed("Magnum");
  ASSERT_TRUE(magnum->ready());
  // The type names the pose and no longer the entry the numbers came from. The rate of 0.6 and the
  // 12 rounds are the Magnum's, where the DesertEagle has 0.4 and 30.
  EXPECT_EQ(magnum->type, "DesertEagle");
  EXPECT_TRUE(animator_->GetBool("DesertEagle"));
  EXPECT_FLOAT_EQ(magnum->sourceRof, 0.6f);
  EXPECT_EQ(magnum->ammo, 12);
  EXPECT_EQ(magnum->sound, "MagnumFire");
  EXPECT_FALSE(magnum->shellAvailable);  // this model has no shell port
}

TEST_F(WeaponSetUpTest, TheUnlimitedAmmunitionItemCountsForEveryGun) {
  struct Case {
    bool bought;
    const char* className;
    bool enemy;
  };
  for (const Case& c : {Case{false, "AK47", false}, Case{true, "AK47", false}, Case{false, "EnemyWeapon", true},
                        Case{true, "EnemyWeapon", true}}) {
    // The purchase is recorded before arming because the weapon's flag is checked straight after
    // set-up.
    GameData::boughtShopItems = c.bought ? std::vector<std::string>{"ShopItem1"} : std::vector<std::string>{};
    auto weapon = c.enemy ? Armed(c.className, Enemy()) : Armed(c.className);
    EXPECT_EQ(weapon->unlimitedAmmo, c.bought) << c.className << " bought " << c.bought;
  }
}

TEST_F(WeaponSetUpTest, AModelInsideTheFigureIsFoundInTheHandAndLeftWhereItIs) {
  eng::GameObject& owner = Figure("EnemyMarksman");
  // The name is the figure's name with "Weapon" added. The kind's Prefab entry is ModelAvailable,
  // which makes the set-up look for such an object in place of loading a template.
  eng::GameObject& model = engine_.CreateObject("EnemyMarksmanWeapon", &hand_->transform());
  model.transform().SetLocalPosition({0, 0.1f, 0.2f});
  eng::GameObject& muzzle = engine_.CreateObject("EnemyMarksmanWeaponFire1_Dummy", &model.transform());
  CharacterData data = Enemy("EnemyCarbine");
  data.prefab = "EnemyMarksman";
  // Armed is not used, because it would create a fresh figure without the gun built above.
  auto weapon = Weapon::Create("EnemyWeapon");
  weapon->Initialize(data, owner, animator_);
  ASSERT_TRUE(weapon->ready());
  EXPECT_TRUE(weapon->searchModel);
  EXPECT_EQ(weapon->prefab, "EnemyMarksmanWeapon");
  EXPECT_EQ(weapon->weaponModel.get(), &model);
  EXPECT_EQ(weapon->muzzleObject.get(), &muzzle);
  // A found model keeps the place it had in the hand, whereas a loaded one takes its place from
  // its template.
  EXPECT_EQ(model.transform().localPosition(), eng::Vector3(0, 0.1f, 0.2f));
}

TEST_F(WeaponSetUpTest, TheTwoBigFiguresHoldTheirGunInTheLeftHand) {
  for (const char* prefab : {"EnemyJuggernaut", "EnemyBigBoss"}) {
    eng::GameObject& owner = Figure(prefab, " L Hand");
    eng::GameObject* leftHand = hand_;
    // The figure gets a right hand too, so the left one is chosen by the figure's name and not
    // merely because no other was there.
    engine_.CreateObject(std::string(prefab) + " R Hand", &owner.transform());
    CharacterData data = Enemy();
    data.prefab = prefab;
    auto weapon = Weapon::Create("EnemyWeapon");
    weapon->Initialize(data, owner, animator_);
    ASSERT_TRUE(weapon->ready()) << prefab;
    EXPECT_EQ(weapon->weaponModel->transform().parent(), &leftHand->transform()) << prefab;
  }
}

// Every key but the two burst keys must be there; a missing one, or one of the wrong kind, stops
// the set-up with a message naming the kind and the key, and the weapon then never fires.
TEST_F(WeaponSetUpTest, AMissingOrMistypedKeyStopsTheSetUpAndTheWeaponNeverFires) {
  const char* full =
      "#Prefab: TestGun, #Rof: 0.4, #Projectile: TestBullet, #Amount: 1, #Accuracy: 1.0, #Recoil: 0.1, "
      "#Shake: 0.5, #Ammo: 30, #MuzzleFlash: Test, #Shell: Test, #Sound: DesertEagleFire";
  struct Case {
    std::string entry;
    std::string named;  // in the message
  };
  std::vector<Case> cases;
  for (const char* key : {"Prefab", "Rof", "Projectile", "Amount", "Accuracy", "Recoil", "Shake", "Ammo", "MuzzleFlash",
                          "Shell", "Sound"}) {
    // Each pass cuts one "#Key: value" out of the complete entry, leaving a text that still parses
    // but lacks that key.
    std::string entry = full;
    const std::string start = std::string("#") + key + ":";
    const size_t at = entry.find(start);
    size_t end = entry.find(", ", at);
    // The cut takes the comma and space after the value along, hence the 2. Sound stands last and
    // has no comma after it, so everything to the end goes.
    entry.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
    // Cutting Sound leaves a dangling ", " at the end, which would spoil the entry in a second
    // way.
    if (entry.size() >= 2 && entry.compare(entry.size() - 2, 2, ", ") == 0) entry.resize(entry.size() - 2);
    cases.push_back({entry, std::string("\"") + key + "\""});
  }
  std::string wrongKind = full;
  // The 9 is the length of "#Rof: 0.4". A number without a decimal point is read as an int, and
  // the set-up does not convert it.
  wrongKind.replace(wrongKind.find("#Rof: 0.4"), 9, "#Rof: 1");  // an int where a float belongs
  cases.push_back({wrongKind, "float"});
  std::string wrongBurst = full;
  // A burst key may be left out, but once present it is checked like the others: 3.0 is a float
  // where an int belongs.
  wrongBurst += ", #Burst: 3.0";
  cases.push_back({wrongBurst, "int"});

  for (const Case& c : cases) {
    // Loading replaces the data, so this AK47 entry is the only weapon kind there is and no
    // complete one can stand in for it.
    LoadData("Weapons_Begin\n  AK47 [" + c.entry + "]\nWeapons_End\n" +
             "Projectiles_Begin\n  TestBullet [#speed: 300.0]\nProjectiles_End\n");
    eng::LogCapture log;
    auto weapon = Armed("AK47");
    EXPECT_FALSE(weapon->initialized) << c.entry;
    EXPECT_TRUE(log.Contains("\"AK47\"")) << c.entry;
    EXPECT_TRUE(log.Contains(c.named)) << c.entry;
    // The set-up stops before a model is hung in the hand, so a bad entry leaves nothing half
    // built on the figure.
    EXPECT_EQ(weapon->weaponModel.get(), nullptr) << c.entry;
    // Half a second is longer than the usual rate of 0.4 s, so a working gun would have fired
    // within it.
    EXPECT_TRUE(Fire(*weapon, 0.5f, [](float) { return true; }).empty()) << c.entry;
    EXPECT_TRUE(shots_.empty()) << c.entry;
  }
}

TEST_F(WeaponSetUpTest, AKindMissingFromTheDataIsLoggedAndNeverFires) {
  eng::LogCapture log;
  // The kind comes from the owner's data and not from the class, so a wrong name there shows only
  // during set-up.
  auto weapon = Armed("EnemyWeapon", Enemy("EnemyFlamethrower"));
  EXPECT_FALSE(weapon->initialized);
  EXPECT_TRUE(log.Contains("EnemyFlamethrower"));
  EXPECT_TRUE(Fire(*weapon, 0.5f, [](float) { return true; }).empty());
}

TEST_F(WeaponSetUpTest, AMissingModelTemplateOrHandIsLoggedOnceAndNeverFires) {
  Data::Shared["Weapons"].d()["Remington"].d()["Prefab"] = DicEntry(std::string("Crossbow"));
  {
    // Each block has a capture of its own, so the counts of one failure do not mix with those of
    // the other.
    eng::LogCapture log;
    auto weapon = Armed("Remington");
    EXPECT_FALSE(weapon->initialized);
    EXPECT_TRUE(log.Contains("Prefabs/Weapons/Crossbow_Prefab"));
    // Counting by the weapon's own tag leaves out messages that other parts may log about the same
    // missing template.
    const int said = log.Count("[Weapon]");
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(Fire(*weapon, 0.5f, [](float) { return true; }).empty());
    EXPECT_EQ(log.Count("[Weapon]"), said);  // holding fire does not repeat it every frame
  }
  {
    eng::LogCapture log;
    eng::GameObject& handless = engine_.CreateObject("Handless");
    CharacterData data;
    data.prefab = "Handless";
    auto weapon = Weapon::Create("DesertEagle");
    // There is no animator either. The set-up has to give up over the missing hand without needing
    // one.
    weapon->Initialize(data, handless, nullptr);
    EXPECT_FALSE(weapon->initialized);
    EXPECT_TRUE(log.Contains("\"Handless R Hand\""));
    EXPECT_TRUE(Fire(*weapon, 0.5f, [](float) { return true; }).empty());
    EXPECT_EQ(weapon->bulletOrigin(), handless.transform().position());  // safe to ask without a model
  }
}

TEST_F(WeaponSetUpTest, AModelWithoutAMuzzleIsHeldButNeverFires) {
  eng::LogCapture log;
  auto launcher = Armed("Rpg");
  // Being set up and being ready are two different things: the model and pose are in place, but
  // without a muzzle the gun may not fire.
  EXPECT_TRUE(launcher->initialized);
  EXPECT_FALSE(launcher->muzzleFlashAvailable);
  EXPECT_FALSE(launcher->ready());
  EXPECT_NE(launcher->weaponModel.get(), nullptr);
  EXPECT_TRUE(animator_->GetBool("Rpg"));
  EXPECT_EQ(log.Count("NoMuzzleGunFire1_Dummy"), 1);
  // Three seconds go past the launcher's rate of 2 s, so it is not just the first wait that keeps
  // it silent.
  EXPECT_TRUE(Fire(*launcher, 3, [](float) { return true; }).empty());
  EXPECT_TRUE(shots_.empty());
  EXPECT_EQ(launcher->ammo, 5);
  // The count has not moved after 300 frames of held fire, so the message belongs to the set-up
  // and not to the attempts to shoot.
  EXPECT_EQ(log.Count("NoMuzzleGunFire1_Dummy"), 1);
  // Where a shot would leave is still answered: the model's own placement.
  EXPECT_EQ(launcher->bulletOrigin(), launcher->weaponModel->transform().position());
}

TEST_F(WeaponSetUpTest, AMissingFlashOrShellEffectIsNamedAndTheGunStillFires) {
  // No file exists for either name. The paths checked below are these names followed by
  // "MuzzleFlash_Prefab" and "Shell_Prefab".
  Data::Shared["Weapons"].d()["DesertEagle"].d()["MuzzleFlash"] = DicEntry("Laser");
  Data::Shared["Weapons"].d()["DesertEagle"].d()["Shell"] = DicEntry("Brass");
  eng::LogCapture log;
  auto pistol = Armed("DesertEagle");
  EXPECT_TRUE(log.Contains("Prefabs/Effects/LaserMuzzleFlash_Prefab"));
  EXPECT_TRUE(log.Contains("Prefabs/Effects/BrassShell_Prefab"));
  // Effects are decoration: unlike a missing muzzle point, their absence leaves the gun ready, and
  // the shot below must cope with empty emitter lists.
  ASSERT_TRUE(pistol->ready());
  EXPECT_TRUE(pistol->muzzleFlashEmitters.empty());
  EXPECT_TRUE(pistol->shellEmitters.empty());
  pistol->rof = 0;
  const HitData aim = AimAhead(*pistol);
  EXPECT_TRUE(pistol->Update(true, &aim));
  EXPECT_EQ(shots_.size(), 1u);
}

TEST_F(WeaponSetUpTest, AnEmptySlotNeverFiresAndSaysSoOnce) {
  // Built directly, without Create or Initialize, so it has no data, owner or model. The calls
  // below must all cope with that.
  Weapon empty;
  HitData aim;
  eng::LogCapture log;
  // Three frames of held fire show that the message is not repeated; a single call could not.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(empty.Update(true, &aim));
  EXPECT_EQ(log.Count("never set up"), 1);
  EXPECT_TRUE(shots_.empty());
  empty.ResetWeapon(true);  // no data: nothing to refill from
  EXPECT_EQ(empty.ammo, 30);
  // With no model to throw, this must simply return.
  empty.Destroy();
}

}  // namespace
}  // namespace tolvar::test
