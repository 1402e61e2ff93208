// The city's explosive barrels set each other off through the explosions and blasts: the chain runs
// down the row and ends, and each barrel breaks and goes off once.
#include "ExplosionFixture.h"
#include "combat/destructibles/Destructible.h"
#include "combat/destructibles/DestructibleManager.h"
#include "combat/destructibles/DestructibleTypes.h"
#include "core/progress/GameData.h"
#include "platform/render/Renderer.h"

namespace tolvar {
namespace {

// Joins the real Destructible props to the fixture's explosions and blasts. The constructor
// registers the types, loads the prop data and sets the hooks before it initializes the manager,
// and the destructor clears the hooks, which are static and would otherwise last into later tests.
class DestructibleChainTest : public ExplosionWorld {
 protected:
  // The lifetime of -1 keeps a broken barrel in the world, so the test can still read it through a
  // plain pointer when the chain is over.
  static constexpr const char* kProps =
      "Destructibles_Begin\n"
      "  Default [#health: 100.0, #explosion: None, #areaDamage: None, #lifetime: 2.0]\n"
      "  ExplosiveBarrel [#health: 30.0, #score: 50, #explosion: Barrel, #areaDamage: Barrel, #lifetime: -1.0]\n"
      "Destructibles_End\n";

  DestructibleChainTest() {
    RegisterDestructibleTypes(eng::TypeRegistry::Get());
    TextLoader::LoadText(kProps, Data::Shared);
    GameData::createDestructibles = true;
    DestructibleManager::addPickUps = [](eng::Vector3, std::vector<std::string>&, float) {};
    DestructibleManager::processTarget = [](const std::string&, int) {};
    DestructibleManager::Reset();
    DestructibleManager::Initialize();
    Box({0, -0.5f, 0}, {80, 1, 80});
  }
  ~DestructibleChainTest() override {
    DestructibleManager::Reset();
    DestructibleManager::addPickUps = nullptr;
    DestructibleManager::processTarget = nullptr;
  }

  Destructible& Prop(const std::string& name, eng::Vector3 at) {
    eng::GameObject& go = engine_.CreateObject(name);
    go.transform().SetPosition(at);
    go.AddComponent<eng::MeshRenderer>();
    go.AddComponent<eng::BoxCollider>().SetSize({0.6f, 0.9f, 0.6f});
    Destructible* d = DestructibleManager::AddDestructible(go);
    // Thrown because the method returns a reference and has none to give; the googletest
    // assertions that stop a test work only in functions returning void.
    if (!d) throw std::runtime_error(name + " was not registered");
    return *d;
  }
};

TEST_F(DestructibleChainTest, ARowOfBarrelsGoesOffOneAfterAnotherAndEachOnce) {
  constexpr int kRow = 15;
  std::vector<Destructible*> row;
  // At 1.1 m a neighbour takes 60 * (1 - 0.1 / 4) = 58.5, far above its 30 health, so one blast is
  // enough to pass the chain on.
  for (int i = 0; i < kRow; ++i) row.push_back(&Prop("ExplosiveBarrel_" + std::to_string(i + 1), {1.1f * i, 0.45f, 0}));
  RunFrames(2);
  ProjectileData shot;
  shot.damage = 100;
  row[0]->Damage(shot, HitData{});
  int frames = 0;
  // A blast is alive from the shot on, and the limit ends the loop if the barrels should keep
  // setting each other off.
  for (; LiveBlasts() > 0 && frames < 600; ++frames) RunFrames(1);
  EXPECT_LT(frames, 600) << "the chain ends";
  for (int i = 0; i < kRow; ++i) EXPECT_TRUE(row[i]->destructibleData.destroyed) << "barrel " << i + 1;
  EXPECT_EQ(DestructibleManager::destructiblesBroken, kRow);
  EXPECT_EQ(ExplosionManager::explosions, kRow) << "each went off once";
  EXPECT_EQ(AreaDamageManager::areaDamageCounter, kRow);
}

}  // namespace
}  // namespace tolvar
