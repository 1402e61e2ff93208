// The hero's grenades and the dynamite spots, played through the hero's own input, and the explosion
// effect, sound and camera shake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>
#include <set>
#include <string>

#include "../../combat/hero/HeroFixture.h"
#include "combat/explosions/AreaDamageData.h"
#include "combat/explosions/AreaDamageManager.h"
#include "combat/explosions/Dynamite.h"
#include "combat/explosions/ExplosionManager.h"
#include "combat/explosions/Explosive.h"
#include "combat/projectiles/Grenade.h"
#include "core/pools/PoolManager.h"
#include "platform/base/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace tolvar::testing {
namespace {

// Plays on the hero's world with the explosion and blast managers started on top of it. Those
// managers, the pools and the bought items are static state, so it is reset around each test.
class ExplosiveTest : public HeroFixture {
 protected:
  // The pools come before the explosions, whose initialization has a say in which effects are
  // pooled. Each of the two blast managers is reset before it is initialized, so that counters
  // start at zero.
  ExplosiveTest() {
    PoolManager::Initialize();
    ProjectileManager::Initialize();
    ExplosionManager::Reset();
    AreaDamageManager::Reset();
    ExplosionManager::Initialize();
    AreaDamageManager::Initialize();
    GameData::boughtShopItems.clear();
  }
  // The bought items are emptied here as well, since a test that buys endless grenades would
  // otherwise change the ammunition of the next one.
  ~ExplosiveTest() override {
    GameData::boughtShopItems.clear();
    ExplosionManager::Reset();
    AreaDamageManager::Reset();
    PoolManager::ResetState();
  }

  // A grenade that has finished may still be found as an object, so it is passed over here.
  int GrenadesInFlight() const {
    int flying = 0;
    for (Grenade* g : engine_->FindObjectsOfType<Grenade>()) flying += g->finished() ? 0 : 1;
    return flying;
  }

  // A dynamite spot as the city places them: a 2 m trigger box tagged "Dynamite".
  Dynamite& Spot(eng::Vector3 at) {
    // The box is centred on the given point, so a spot at height 1 reaches from the ground at 0 up
    // to 2. Being a trigger, it lets the hero stand inside.
    eng::GameObject& spot = engine_->CreateObject("Dynamite_1");
    spot.SetTag("Dynamite");
    spot.transform().SetPosition(at);
    auto& box = spot.AddComponent<eng::BoxCollider>();
    box.SetSize({2, 2, 2});
    box.SetTrigger(true);
    return spot.AddComponent<Dynamite>();
  }
};

TEST_F(ExplosiveTest, TheHeroCarriesGrenadesAndThrowsThemWithTheSecondFireButton) {
  Tolvar& hero = Hero();
  ASSERT_NE(hero.explosive, nullptr);
  EXPECT_EQ(hero.explosive->explosiveData.type, "Grenade");
  // Both values are read from the hero's data and not written into the test, so it goes on working
  // when the grenades are balanced anew.
  const int ammo = hero.explosive->explosiveData.ammo;
  const float rof = hero.explosive->explosiveData.sourceRof;
  // The test throws three times and must not run out on the way.
  ASSERT_GT(ammo, 2);
  Frames(5);
  EXPECT_EQ(GrenadesInFlight(), 0) << "nothing is thrown before the button";

  // The input is read on the frame after the press.
  input_->SetButtonDown("Fire2");
  Frames(2);
  EXPECT_EQ(GrenadesInFlight(), 1) << "the first press throws at once";
  EXPECT_EQ(hero.explosive->explosiveData.ammo, ammo - 1);
  // Held: the next one after the rate of throwing, not before.
  Frames(static_cast<int>(rof * 60) - 4);
  EXPECT_EQ(hero.explosive->explosiveData.ammo, ammo - 1);
  Frames(8);
  EXPECT_EQ(hero.explosive->explosiveData.ammo, ammo - 2);
  input_->SetButtonUp("Fire2");
  // The release needs frames of its own to be read; without them the next press would not count as
  // a new one.
  Frames(2);
  input_->SetButtonDown("Fire2");
  Frames(2);
  EXPECT_EQ(hero.explosive->explosiveData.ammo, ammo - 3) << "a new press throws at once again";
  EXPECT_EQ(ProjectileManager::shotsFired, 0) << "grenades are no shots of his weapons";
  input_->SetButtonUp("Fire2");

  // They land and blow up through the explosions and the area damage.
  Frames(360);
  EXPECT_EQ(GrenadesInFlight(), 0);
  EXPECT_EQ(ExplosionManager::explosions, 3);
  EXPECT_EQ(AreaDamageManager::areaDamageCounter, 3);
}

TEST_F(ExplosiveTest, AGrenadeCountDoesNotDropWithTheEndlessGrenadesBoughtAndNoAmmunitionThrowsNothing) {
  // The purchase has to be there before Hero() sets up the hero and his explosive.
  GameData::boughtShopItems = {"ShopItem2"};
  Tolvar& hero = Hero();
  const int ammo = hero.explosive->explosiveData.ammo;
  input_->SetButtonDown("Fire2");
  Frames(2);
  EXPECT_EQ(GrenadesInFlight(), 1);
  EXPECT_EQ(hero.explosive->explosiveData.ammo, ammo);
  input_->SetButtonUp("Fire2");
  Frames(2);

  // The purchase made the ammunition unlimited, so the flag is taken back first; otherwise a count
  // of 0 would not stop him from throwing.
  hero.explosive->explosiveData.unlimitedAmmo = false;
  hero.explosive->explosiveData.ammo = 0;
  input_->SetButtonDown("Fire2");
  Frames(60);
  EXPECT_EQ(hero.explosive->explosiveData.ammo, 0);
  // At most one and not exactly one, because the grenade thrown earlier may or may not have burst
  // by now.
  EXPECT_LE(GrenadesInFlight(), 1);
}

TEST_F(ExplosiveTest, TheHerosOwnGrenadeHurtsHimWhenHeStandsInItsBlast) {
  Tolvar& hero = Hero();
  Frames(2);
  const float health = hero.characterData.health;
  // The blast is set off directly with the data of a grenade, which leaves the throw and the
  // flight out of the test. No owner is spared here, unlike a sender's vehicle.
  ProjectileManager::Explode(ProjectileManager::BlastOf("Grenade", ProjectileData{}), {0, 0.2f, 1}, {});
  Frames(30);
  EXPECT_LT(hero.characterData.health, health);
  EXPECT_EQ(ExplosionManager::explosions, 1);
}

TEST_F(ExplosiveTest, TheUseKeyInsideASpotArmsItOnceAndLeavesVehiclesToTheUseKeyOutside) {
  Dynamite& spot = Spot({0, 1, 0});
  Tolvar& hero = Hero();
  int buttonOn = 0, buttonOff = 0, placed = 0;
  // One hook tells both showing and hiding, so the flag picks which counter goes up.
  TolvarHooks::Get().updateDynamitePlaceButton = [&](bool on) { ++(on ? buttonOn : buttonOff); };
  // The use key presses the HUD's place button through the interface's button table, which places
  // the charge of the spot the hero stands in.
  std::vector<std::string> pressed;
  // This stands in for the HUD: it notes the name of the button and, for the place button alone,
  // does what pressing it would do.
  TolvarHooks::Get().pressButton = [&](const std::string& button) {
    pressed.push_back(button);
    if (button == Dynamite::kPlaceButton) Dynamite::PressPlaceButton();
  };
  auto told = Dynamite::placed.Subscribe([&](Dynamite& d) {
    EXPECT_EQ(&d, &spot);
    ++placed;
  });
  Frames(3);
  // Without this the rest would say nothing, as the use key places a charge only where the hero is
  // standing in a spot.
  ASSERT_EQ(Tolvar::currentDynamite.get(), &spot.gameObject()) << "the hero stands in the spot";
  EXPECT_EQ(buttonOn, 1);
  EXPECT_FALSE(spot.armed());
  eng::GameObject* charge = GenericFunctionsScript::FindChild(&spot.gameObject(), "Dynamite_Prefab");
  ASSERT_NE(charge, nullptr) << "the spot shows where the charge goes";
  // The material is looked up anew at each call, since the outline and the placed charge are told
  // apart by the material shown at that moment.
  const auto look = [&] { return charge->GetComponentsInChildren<eng::Renderer>().front()->sharedMaterial(); };
  EXPECT_TRUE(look()->transparent()) << "as a faint outline";

  input_->SetButtonDown("Use");
  Frames(2);
  input_->SetButtonUp("Use");
  Frames(1);
  // Comparing the whole list catches a second press as well as a press of some other button.
  EXPECT_EQ(pressed, std::vector<std::string>{Dynamite::kPlaceButton}) << "one press of the place button";
  EXPECT_TRUE(spot.armed());
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(Dynamite::armedCount, 1);
  EXPECT_EQ(buttonOff, 1) << "the place button goes off";
  EXPECT_EQ(Tolvar::currentDynamite.get(), nullptr) << "the armed spot no longer offers itself";
  EXPECT_FALSE(look()->transparent()) << "the placed charge shows in full";

  // A second press, and a second dispatch of the button, place nothing more.
  input_->SetButtonDown("Use");
  Frames(2);
  input_->SetButtonUp("Use");
  // Arming the spot took it away from the hero, so it is put back by hand. Otherwise the call
  // below would be refused for want of a spot, and not because this one is armed.
  Tolvar::currentDynamite = &spot.gameObject();
  EXPECT_FALSE(Dynamite::PressPlaceButton());
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(Dynamite::armedCount, 1);
  (void)hero;
}

TEST_F(ExplosiveTest, InASpotWithAVehicleInReachTheUseKeyStillEntersTheVehicle) {
  Dynamite& spot = Spot({0, 1, 0});
  eng::GameObject& vehicle = engine_->CreateObject("Buggy_Prefab");
  vehicle.SetLayer(eng::Layers::NameToLayer("Vehicles"));
  vehicle.transform().SetPosition({0, 1, 1.5f});
  vehicle.AddComponent<eng::BoxCollider>().SetSize({1, 1, 1});
  int entered = 0;
  TolvarHooks& hooks = TolvarHooks::Get();
  // The hooks report a vehicle in reach whatever the position, so the hero has both a spot and a
  // vehicle to choose from.
  hooks.closestVehicle = [&](eng::Vector3) { return &vehicle; };
  hooks.vehicleType = [](eng::GameObject&) { return std::string("Car"); };
  // The comma counts the call and then returns false, so the hero is asked to enter but is not
  // taken into a vehicle that is only a box.
  hooks.enterVehicle = [&](eng::GameObject&, eng::GameObject&) { return ++entered, false; };
  Hero();
  Frames(3);
  ASSERT_EQ(Tolvar::currentDynamite.get(), &spot.gameObject());
  input_->SetButtonDown("Use");
  Frames(2);
  EXPECT_EQ(entered, 1);
  // One press does one thing: with a vehicle in reach it goes to the vehicle and the charge is not
  // placed.
  EXPECT_FALSE(spot.armed());
}

TEST_F(ExplosiveTest, TheCameraShakesLessTheFurtherItIsFromTheBlast) {
  ExplosionData data;
  data.range = 20;
  data.shake = 1;
  struct Case {
    float distance;
    float shake;
  };
  // The shake falls in a straight line to nothing at the range: at 5 m of 20 it is 1 - 5 / 20 =
  // 0.75. At 25 m the same sum would give -0.25, so it has to be held at 0.
  for (const Case c : {Case{0, 1}, Case{5, 0.75f}, Case{10, 0.5f}, Case{20, 0}, Case{25, 0}}) {
    EXPECT_NEAR(ExplosionManager::ShakeAt(data, c.distance), c.shake, 1e-5f) << c.distance;
  }
  data.range = 0;  // no range: full shake everywhere, never a division by nothing
  EXPECT_FLOAT_EQ(ExplosionManager::ShakeAt(data, 0), 1);
  EXPECT_FLOAT_EQ(ExplosionManager::ShakeAt(data, 50), 1);

  // Through the game's own kind, on the active camera.
  CameraScript& script = camera_->AddComponent<CameraScript>();
  CameraManager::activeCameraScript = &script;
  ExplosionData kind;
  // The expected shake is worked out from the loaded data, so the check still holds when the range
  // or the strength of the kind is changed.
  GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Explosions"].d()["Default"].d(), kind);
  // 5 m straight ahead of the camera along z, which makes the distance in the check below a plain
  // 5.
  const eng::Vector3 at = camera_->transform().position() + eng::Vector3(0, 0, 5);
  ExplosionManager::AddExplosion("Default", at);
  EXPECT_NEAR(script.cameraData.shakeIntensity, kind.shake * (1 - 5 / kind.range), 1e-4f);
  ExplosionManager::AddExplosion("Default", at + eng::Vector3(0, 0, kind.range + 1));
  // No frame has run since the first blast, so the 0 comes from the second one: it replaces the
  // shake that was there and does not add to it.
  EXPECT_FLOAT_EQ(script.cameraData.shakeIntensity, 0);
}

TEST_F(ExplosiveTest, AnExplosionShowsItsPooledEffectAndItsSoundOutlivesIt) {
  const int idle = PoolManager::IdleCount("ExplosionDefault");
  // With an empty pool the count could not go down by one below.
  ASSERT_GT(idle, 0);
  eng::GameObject* effect = ExplosionManager::AddExplosion("Default", {3, 1, 3});
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(PoolManager::IdleCount("ExplosionDefault"), idle - 1);
  EXPECT_EQ(effect->transform().position(), eng::Vector3(3, 1, 3));
  EXPECT_EQ(effect->transform().parent(), &ExplosionManager::explosionHolder()->transform());
  EXPECT_EQ(ExplosionManager::explosions, 1);
  Frames(1);
  int sounds = 0;
  // rfind with position 0 looks only at the start of the name, so this counts the clips whose name
  // begins with Explosion. Players may be empty or have no clip, hence the checks before it.
  for (const auto& player : Scripts::audioManager->effectsAudioSources()) {
    if (player && player->Clip() && player->Clip()->Name().rfind("Explosion", 0) == 0) ++sounds;
  }
  EXPECT_EQ(sounds, 1);
  // Six seconds, after which both the particles and the sound have to be over; the effect goes
  // back to its pool and the sound's object is removed.
  Frames(60 * 6);
  EXPECT_EQ(PoolManager::IdleCount("ExplosionDefault"), idle) << "back in its pool once its particles are done";
  EXPECT_EQ(engine_->Find("ExplosionSound"), nullptr);
}

TEST_F(ExplosiveTest, ABlastNearTheGroundLeavesAScorchMarkForAWhileAndOneHighUpNone) {
  // Counted by name, because the pooled effects hang under the same holder as the marks.
  auto marks = [&] {
    int count = 0;
    for (eng::Transform* t : ExplosionManager::explosionHolder()->transform().children()) {
      count += t->gameObject().name() == "Scorch_Prefab" ? 1 : 0;
    }
    return count;
  };
  ExplosionManager::AddExplosion("Default", {3, 1, 3});
  ASSERT_EQ(marks(), 1);
  // Nine metres above the first blast, which did leave a mark; the count has to stay where it was.
  ExplosionManager::AddExplosion("Default", {3, 10, 3});
  EXPECT_EQ(marks(), 1) << "too high above the ground";
  // Half a second more than the life of a mark, so the exact frame of its end does not matter.
  Frames(static_cast<int>(ExplosionManager::kScorchLife * 60) + 30);
  EXPECT_EQ(marks(), 0) << "the mark fades away";
}

TEST_F(ExplosiveTest, OnPhonesTheDeluxeEffectShowsAsTheDefaultOne) {
  ExplosionData medium;
  GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Explosions"].d()["DefaultMedium"].d(), medium);
  // The test rests on this kind naming the deluxe effect; if the data changes, it stops here
  // instead of passing without testing anything.
  ASSERT_EQ(medium.prefab, "ExplosionDeluxe");
  EXPECT_GT(PoolManager::IdleCount("ExplosionDeluxe"), 0);
  PoolManager::Initialize();
  // The flag has to be set before the explosions are initialized again, as the deluxe pool must be
  // missing right after that call. The constructor had set everything up without the flag, which
  // is why the pools are also made anew.
  GameData::mobile = true;
  ExplosionManager::Initialize();
  EXPECT_FALSE(PoolManager::DoesPoolExist("ExplosionDeluxe")) << "phones keep no deluxe copies";
  const int idle = PoolManager::IdleCount("ExplosionDefault");
  ASSERT_NE(ExplosionManager::AddExplosion("DefaultMedium", {0, 1, 5}), nullptr);
  // The copy came out of the default pool although the data of this kind names the deluxe effect.
  EXPECT_EQ(PoolManager::IdleCount("ExplosionDefault"), idle - 1);
}

TEST_F(ExplosiveTest, EveryBlastTheGameNamesHasDataWhoseTemplatesAndSoundsExist) {
  const Dictionary& explosions = Data::Shared["Explosions"].d();
  const Dictionary& sets = Data::Shared["AreaDamage"].d();
  const auto exists = [&](const std::string& path, eng::ResourceKind kind) {
    return engine_->resources().Exists(path, kind);
  };
  // The kinds and sets the code names, and those the projectiles and props name.
  std::set<std::string> kinds = {"Default", "DefaultSmall", "DefaultMedium"};
  // Sets, since many projectiles and props share a blast and each name needs to be looked up only
  // once.
  std::set<std::string> setNames = {"Small", "Large"};
  for (const char* section : {"Projectiles", "Destructibles"}) {
    const Dictionary& entries = Data::Shared[section].d();
    for (size_t i = 0; i < entries.Size(); ++i) {
      const Dictionary& entry = entries.ValueAt(i).d();
      // Find gives null for an entry without this field, and None is the word for no explosion;
      // neither names a kind that must exist.
      if (const DicEntry* e = entry.Find("explosion"); e && e->s() != "None") kinds.insert(e->s());
      if (const DicEntry* a = entry.Find("areaDamage"); a && a->s() != "None") setNames.insert(a->s());
    }
  }
  for (const std::string& kind : kinds) EXPECT_TRUE(explosions.Contains(kind)) << kind;
  for (const std::string& set : setNames) EXPECT_TRUE(sets.Contains(set)) << set;
  for (size_t i = 0; i < explosions.Size(); ++i) {
    // Made anew for each entry, so a value read from one kind cannot hide that the next one lacks
    // it.
    ExplosionData data;
    GenericFunctionsScript::ParseDictionaryToClass(explosions.ValueAt(i).d(), data);
    const std::string& kind = explosions.KeyAt(i);
    if (data.prefab != "None") {
      EXPECT_TRUE(exists("Prefabs/Effects/" + data.prefab + "_Prefab", eng::ResourceKind::Template)) << kind;
    }
    if (data.scorch != "None") {
      EXPECT_TRUE(exists("Prefabs/Effects/" + data.scorch + "_Prefab", eng::ResourceKind::Template)) << kind;
    }
    if (data.sound != "None") {
      // "Name_c" plays Name1 .. Name(c - 1): every one of them must be there.
      const size_t cut = data.sound.rfind('_');
      // Boom_4 would give the base Boom and the count 4, so Boom1, Boom2 and Boom3 are looked for.
      // A name without an underscore gets the count 2, which runs the loop once, for the name as
      // it stands.
      const std::string base = cut == std::string::npos ? data.sound : data.sound.substr(0, cut);
      const int count = cut == std::string::npos ? 2 : std::stoi(data.sound.substr(cut + 1));
      for (int n = 1; n < count; ++n) {
        const std::string clip = cut == std::string::npos ? base : base + std::to_string(n);
        EXPECT_TRUE(std::filesystem::exists(kAssets / "Audio/SFX/Effects" / (clip + ".wav"))) << kind << ": " << clip;
      }
    }
    // A range of 0 would shake the camera in full at any distance, as the test of the shake shows.
    EXPECT_GT(data.range, 0) << kind;
  }
  for (size_t i = 0; i < sets.Size(); ++i) {
    AreaDamageData data;
    GenericFunctionsScript::ParseDictionaryToClass(sets.ValueAt(i).d(), data);
    EXPECT_GT(data.damage, 0) << sets.KeyAt(i);
    EXPECT_GT(data.lifeTime, 0) << sets.KeyAt(i);
    // The damage falls off between start and end, so the end has to lie further out.
    EXPECT_GT(data.end, data.start) << sets.KeyAt(i);
  }
  ExplosiveData grenade;
  GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Explosives"].d()["Grenade"].d(), grenade);
  EXPECT_TRUE(std::filesystem::exists(kAssets / "Audio/SFX/Weapons" / (grenade.sound + ".wav")));
  // This is the record a blast hands to its targets; without it the blast still does damage but
  // logs that it is missing.
  EXPECT_TRUE(Data::Shared["Projectiles"].d().Contains("AreaDamage"));
  EXPECT_TRUE(exists(std::string("Prefabs/") + Dynamite::kModel, eng::ResourceKind::Template));
}

TEST_F(ExplosiveTest, AnExplosiveWithoutItsDataSaysSoAndKeepsItsDefaults) {
  eng::LogCapture log;
  // Emptied after the fixture has loaded its data and before Initialize looks for the entry, so
  // only the grenade made below misses it.
  Data::Shared["Explosives"].d() = Dictionary{};
  eng::GameObject& owner = engine_->CreateObject("Thrower");
  ExplosiveGrenade grenade;
  grenade.Initialize(owner);
  EXPECT_EQ(log.Count("Explosives -> Grenade"), 1);
  EXPECT_EQ(grenade.explosiveData.type, "Grenade");
  // Compared with a freshly made ExplosiveData and not with a number, so the default may change
  // without breaking the test.
  EXPECT_EQ(grenade.explosiveData.ammo, ExplosiveData{}.ammo);
  // Dynamite is placed at a spot and not thrown, so Create knows no explosive by that name and
  // returns null, which a caller has to check.
  EXPECT_EQ(Explosive::Create("Dynamite"), nullptr) << "a name that is no kind has no class";
}

}  // namespace
}  // namespace tolvar::testing
