// The game's own shot and impact content: every kind in the shared data flies with a committed
// template, every impact shows a committed one-shot effect and names sounds that exist, and trails
// blow their smoke out behind the flight.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "combat/projectiles/ImpactData.h"
#include "combat/projectiles/ProjectileFixture.h"
#include "combat/projectiles/Rocket.h"
#include "core/loading/Loader.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/render/ParticleSystem.h"

namespace tolvar {
namespace {

const std::filesystem::path kAssets = TOLVAR_TEST_ASSETS;

// Runs the real data file through the same loader and parser as the game's types, then checks that
// each name in it leads to an asset. The projectile fixture supplies the engine and the pools.
class ProjectileContentTest : public ProjectileWorld {
 protected:
  ProjectileContentTest() {
    std::ifstream in(kAssets / "Data/Shared.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The base fixture's constructor has already run, so its data is dropped first; otherwise a
    // leftover entry could stand in for one the file lacks.
    Data::Shared = Dictionary{};
    TextLoader::LoadText(text.str(), Data::Shared);
  }

  bool TemplateExists(const std::string& path) {
    return engine_.resources().Exists("Prefabs/" + path, eng::ResourceKind::Template);
  }
};

TEST_F(ProjectileContentTest, EveryShotKindFliesWithACommittedTemplate) {
  const Dictionary& kinds = Data::Shared["Projectiles"].d();
  ASSERT_GT(kinds.Size(), 0u);
  // The loop below checks only what the file contains, so a kind that was deleted would pass
  // unnoticed without this list.
  for (const char* kind :
       {"DefaultBullet", "DesertEagle", "Magnum", "Remington", "AK47", "RpgRocket", "Grenade", "EnemyBullet"}) {
    EXPECT_TRUE(kinds.Contains(kind)) << kind;
  }
  for (std::size_t i = 0; i < kinds.Size(); ++i) {
    const std::string& kind = kinds.KeyAt(i);
    // The record blasts hand their targets: never fired, nothing flies.
    if (kind == "AreaDamage") continue;
    ProjectileData record;
    // Parsed into the record type that shots use, so a field the data leaves out is tested with
    // its default.
    GenericFunctionsScript::ParseDictionaryToClass(kinds.ValueAt(i).d(), record);
    EXPECT_FALSE(ProjectileManager::FlightClassOf(kind).empty()) << kind;
    EXPECT_TRUE(TemplateExists("Projectiles/" + record.prefab + "_Prefab")) << kind;
    EXPECT_GT(record.speed, 0) << kind;
    EXPECT_GT(record.lifetime, 0) << kind;
    EXPECT_EQ(record.sound, "None") << kind << ": a stopped sound is found by name, not by shot";
  }
}

TEST_F(ProjectileContentTest, EveryImpactIsAOneShotEffectWithSoundsThatExist) {
  const Dictionary& impacts = Data::Shared["Impacts"].d();
  for (const char* impact :
       {"RicochetConcrete", "EnemyHitSmall", "EnemyHitMedium", "EnemyHitLarge", "EnemyDie", "EnemyHitLQ"}) {
    EXPECT_TRUE(impacts.Contains(impact)) << impact;
  }
  for (std::size_t i = 0; i < impacts.Size(); ++i) {
    const std::string& name = impacts.KeyAt(i);
    ImpactData data;
    GenericFunctionsScript::ParseDictionaryToClass(impacts.ValueAt(i).d(), data);
    if (data.prefab != "None") {
      ASSERT_TRUE(TemplateExists("Effects/" + data.prefab + "_Prefab")) << name;
      // Existence is not enough: the effect is instantiated so that its particle systems can be
      // inspected. Passing true includes those on inactive children.
      eng::GameObject* effect = Loader::LoadTemplate("Effects/" + data.prefab + "_Prefab");
      ASSERT_NE(effect, nullptr) << name;
      const auto systems = effect->GetComponentsInChildren<eng::ParticleSystem>(true);
      EXPECT_FALSE(systems.empty()) << name;
      // An effect is handed back when its particles are done, and a looping system would never be.
      for (const eng::ParticleSystem* p : systems) EXPECT_FALSE(p->loop()) << name;
      engine_.Destroy(*effect);
    }
    if (data.sound == "None") continue;
    // A name without an underscore is one file. With one, the number after it is an exclusive
    // upper bound: a sound called "Hit_3" needs Hit1.wav and Hit2.wav.
    const std::size_t cut = data.sound.find('_');
    if (cut == std::string::npos) {
      EXPECT_TRUE(std::filesystem::exists(kAssets / "Audio/SFX/Effects" / (data.sound + ".wav"))) << name;
      continue;
    }
    const int count = std::stoi(data.sound.substr(cut + 1));
    // Below 2 the loop that follows would check no file at all and pass.
    EXPECT_GE(count, 2) << name;
    for (int n = 1; n < count; ++n) {
      const std::string file = data.sound.substr(0, cut) + std::to_string(n) + ".wav";
      EXPECT_TRUE(std::filesystem::exists(kAssets / "Audio/SFX/Effects" / file)) << name << ": " << file;
    }
  }
  EXPECT_TRUE(TemplateExists("Effects/Ricochet_Prefab"));  // the impact pool made at level start
}

TEST_F(ProjectileContentTest, TrailsBlowTheirSmokeOutBehindTheFlight) {
  for (const char* trail : {"RocketTrail", "MissileTrail", "MammothTankGrenadeTrail"}) {
    EXPECT_TRUE(TemplateExists(std::string("Effects/") + trail + "_Prefab")) << trail;
  }
  engine_.RunFrame(kFrame);
  // Both vectors in the dot product have to be of unit length for its limit to mean an angle.
  const eng::Vector3 direction = eng::Vector3(1, 0.2f, 0.5f).Normalized();
  // The result flag stays unset, so the shot takes flight instead of hitting at once.
  HitData miss;
  miss.position = direction * 50.0f;
  ProjectileManager::AddProjectile("RpgRocket", {0, 30, 0}, direction, miss);
  const std::vector<Projectile*> flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  const auto* rocket = dynamic_cast<Rocket*>(flying[0]);
  ASSERT_NE(rocket, nullptr);
  ASSERT_TRUE(rocket->trail);
  const auto systems = rocket->trail->GetComponentsInChildren<eng::ParticleSystem>(true);
  ASSERT_FALSE(systems.empty());
  for (const eng::ParticleSystem* p : systems) {
    // -1 would be exactly opposite to the flight; -0.99 allows about 8 degrees of deviation.
    EXPECT_LT(eng::Vector3::Dot(p->transform().forward(), direction), -0.99f) << p->name();
  }
}

}  // namespace
}  // namespace tolvar
