// The game's own guns: every kind in the shared data sets up from the committed models, effects and
// sounds, the models fit a hand, their muzzles point down the barrel, and a shot is heard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "combat/cameras/CameraManager.h"
#include "combat/characters/CharacterTypes.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponManager.h"
#include "core/audio/AudioManager.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"

namespace tolvar {
namespace {

const std::filesystem::path kAssets = TOLVAR_TEST_ASSETS;

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string and no error.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WeaponContentTest : public ::testing::Test {
 protected:
  // Bought items, cameras, projectile state and shared data are static, so they are cleared before
  // the real content is loaded. Otherwise what another test left behind would carry over into the
  // guns set up here.
  WeaponContentTest() : engine_(Options()) {
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterRenderTypes(registry);
    RegisterCharacterTypes(registry);
    RegisterProjectileTypes(registry);
    eng::Layers::Load(kAssets / "Settings/Layers.json");
    GameData::boughtShopItems.clear();
    ProjectileManager::Reset();
    CameraManager::activeCamera = nullptr;
    CameraManager::activeCameraScript = nullptr;
    Data::Shared = Dictionary{};
    TextLoader::LoadText(ReadText(kAssets / "Data/Shared.txt"), Data::Shared);
    engine_.RunFrame(0.02f);
  }
  // The audio manager is released here, in the body, while the engine member still exists.
  ~WeaponContentTest() override {
    Scripts::audioManager.reset();
    ProjectileManager::Reset();
    Data::Shared = Dictionary{};
    eng::Layers::Reset();
  }

  static eng::Engine::Options Options() {
    eng::Engine::Options options;
    options.assets = kAssets;
    return options;
  }

  // The hero's build: a 1.8 tall figure with its right hand at hip height, looking along +z.
  eng::GameObject& Hero() {
    eng::GameObject& hero = engine_.CreateObject("Tolvar_Prefab");
    eng::GameObject& hand = engine_.CreateObject("Tolvar R Hand", &hero.transform());
    hand.transform().SetLocalPosition({0.25f, 1.0f, 0.3f});
    return hero;
  }

  // Gives a new hero a gun of the given kind. The rfind call is a prefix test: "EnemyRifle" counts
  // as AI and is created as the shared class "EnemyWeapon", while "AK47" is created under its own
  // name. In both cases data.weapon carries the kind itself. Callers check ready(), since a failed
  // setup is not reported here.
  std::unique_ptr<Weapon> Armed(const std::string& kind) {
    CharacterData data;
    data.prefab = "Tolvar";
    data.AI = kind.rfind("Enemy", 0) == 0;
    data.weapon = kind;
    auto weapon = Weapon::Create(data.AI ? "EnemyWeapon" : kind);
    weapon->Initialize(data, Hero(), nullptr);
    return weapon;
  }

  eng::Engine engine_;
};

// Refers into the shared data, so the result must not be kept beyond a reload of it.
const Dictionary& Kinds() { return Data::Shared.At("Weapons").d(); }

TEST_F(WeaponContentTest, EveryKindSetsUpFromTheCommittedContentWithoutAComplaint) {
  // A lower limit, so kinds can be added to the content. The seven named ones have to stay, and
  // the loop below then covers whatever the table holds.
  ASSERT_GE(Kinds().Size(), 7u);
  for (const char* kind : {"DesertEagle", "Magnum", "Remington", "AK47", "Rpg", "EnemyPistol", "EnemyRifle"}) {
    ASSERT_TRUE(Kinds().Contains(kind)) << kind;
  }
  for (const auto& [kind, entry] : Kinds()) {
    // A new capture for each kind, so a message is blamed on the gun that caused it.
    eng::LogCapture log;
    auto weapon = Armed(kind);
    EXPECT_TRUE(weapon->ready()) << kind;
    for (const std::string& message : log.Messages()) ADD_FAILURE() << kind << ": " << message;
    EXPECT_FALSE(weapon->muzzleFlashEmitters.empty()) << kind;
    // "None" marks a gun that throws out no cases. Only the others need shell emitters.
    if (weapon->shell != "None") {
      EXPECT_FALSE(weapon->shellEmitters.empty()) << kind;
    }
    for (const auto& flash : weapon->muzzleFlashEmitters) {
      EXPECT_FALSE(flash->isPlaying()) << kind << ": a flash before the first shot";
    }
    // The gun names its shot by key, so a misspelt name in the content shows up here and not at
    // the first shot.
    EXPECT_TRUE(Data::Shared.At("Projectiles").d().Contains(weapon->projectile)) << kind << " fires an unknown shot";
    // Sounds are "Audio/SFX/Weapons/<Sound>".
    EXPECT_TRUE(std::filesystem::exists(kAssets / "Audio/SFX/Weapons" / (weapon->sound + ".wav"))) << kind;
    if (weapon->characterData.AI) {
      EXPECT_GE(weapon->ammo, 1000) << kind << ": enemies never refill";
    }
  }
  // The refill and switch sounds the hero and the pick-ups play.
  EXPECT_TRUE(std::filesystem::exists(kAssets / "Audio/SFX/Weapons/Reload.wav"));
  EXPECT_TRUE(std::filesystem::exists(kAssets / "Audio/SFX/Characters/Tolvar/TolvarSwitchWeapon.wav"));
}

TEST_F(WeaponContentTest, TheGunsFitTheHandAndTheirMuzzlesLookDownTheBarrel) {
  struct Case {
    const char* kind;
    float minLength;
    float maxLength;
  };
  const Case cases[] = {{"DesertEagle", 0.2f, 0.35f},
                        {"Magnum", 0.25f, 0.4f},
                        {"Remington", 0.85f, 1.15f},
                        {"AK47", 0.8f, 1.0f},
                        {"Rpg", 0.9f, 1.3f}};
  for (const Case& c : cases) {
    auto weapon = Armed(c.kind);
    ASSERT_TRUE(weapon->ready()) << c.kind;
    const eng::Transform& model = weapon->weaponModel->transform();
    // The box starts at the model's own position. A box started at the world origin would be
    // stretched from there to the gun, and the length would be wrong.
    eng::Bounds box{model.position(), {}};
    for (eng::MeshRenderer* mesh : weapon->weaponModel->GetComponentsInChildren<eng::MeshRenderer>(true)) {
      box.Encapsulate(mesh->bounds());
    }
    // The hero looks along +z, so world z is along the barrel.
    const float length = box.Size().z;
    EXPECT_GE(length, c.minLength) << c.kind;
    EXPECT_LE(length, c.maxLength) << c.kind;
    EXPECT_LE(box.Size().x, 0.15f) << c.kind;
    EXPECT_LE(box.Size().y, 0.3f) << c.kind;
    // The grip is in the hand: the hand lies inside the gun's outline.
    const eng::Vector3 hand = weapon->weaponModel->transform().parent()->position();
    EXPECT_TRUE(box.Contains(hand)) << c.kind;

    const eng::Transform& muzzle = weapon->muzzleObject->transform();
    // The first angle compares the muzzle with its own model, the second the firing direction with
    // the world. Together they catch a muzzle that is askew in the model as well as a gun held
    // askew in the hand.
    EXPECT_LT(eng::Vector3::Angle(muzzle.forward(), model.forward()), 0.5f) << c.kind;
    EXPECT_LT(eng::Vector3::Angle(weapon->bulletDirection(), eng::Vector3::Forward()), 0.5f) << c.kind;
    // At the front of the gun (a rocket's head may stand out beyond it).
    EXPECT_GT(muzzle.position().z, box.Max().z - 0.25f) << c.kind;
    // The point tested lies 0.01 behind the muzzle. The muzzle itself may sit right on the edge of
    // the box, while a point just behind it has to be inside the gun.
    EXPECT_TRUE(box.Contains(muzzle.position() - muzzle.forward() * 0.01f)) << c.kind;

    // The port is found by a name built from the kind, for example "AK47Shell1_Dummy", so the
    // models must keep to that pattern.
    eng::GameObject* port =
        GenericFunctionsScript::FindChild(weapon->weaponModel.get(), std::string(c.kind) + "Shell1_Dummy");
    ASSERT_NE(port, nullptr) << c.kind;
    // Cases fly out to the right and upwards.
    EXPECT_GT(port->transform().forward().x, 0.7f) << c.kind;
    EXPECT_GT(port->transform().forward().y, 0.2f) << c.kind;
  }
}

TEST_F(WeaponContentTest, AShotIsHeardAtTheMuzzleInTheWeaponSoundSet) {
  // Only this test creates an audio manager. The fixture's destructor lets it go again.
  Scripts::audioManager = std::make_shared<AudioManager>();
  auto pistol = Armed("DesertEagle");
  ASSERT_TRUE(pistol->ready());
  pistol->rof = 0;
  HitData aim;
  // Aims 30 units straight ahead of the muzzle. Only the position is filled in.
  aim.position = pistol->bulletOrigin() + eng::Vector3(0, 0, 30);
  ASSERT_TRUE(pistol->Update(true, &aim));
  bool heard = false;
  for (const auto& player : Scripts::audioManager->effectsAudioSources()) {
    // Empty entries are skipped before the clip is read. The clip name has no file extension,
    // unlike the path checked on disk above.
    if (!player || player->clip != "Audio/SFX/Weapons/DesertEagleFire") continue;
    heard = true;
    EXPECT_EQ(&player->gameObject(), pistol->muzzleObject.get());
    EXPECT_FLOAT_EQ(player->maxDistance, 70);  // the "Weapon" set's reach
  }
  // Without this flag the test would pass when no player has the clip, because the checks inside
  // the loop would never run.
  EXPECT_TRUE(heard);
}

}  // namespace
}  // namespace tolvar
