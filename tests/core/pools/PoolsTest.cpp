// The template loader and the object pools: copies handed out first in, first out, recycled when the
// pool runs dry, stripped back to their visual parts when they come home.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/loading/Loader.h"
#include "core/pools/PoolManager.h"
#include "core/pools/PoolVisualizer.h"
#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

// Behaviour that a caller adds to a copy or that the template carries; the drawing components are the
// real ones.
class PoolTestFade : public eng::Component {};
class PoolTestProjectile : public eng::Component {};

// The macro must expand to a string literal, since the two are joined at compile time. The
// templates, texts and scenes used here are read from the source tree, not from a temporary
// folder.
eng::Engine::Options FixtureOptions() {
  eng::Engine::Options options;
  options.assets = TOLVAR_TEST_SOURCE_DIR "/pools/fixtures";
  return options;
}

// PoolManager keeps its state in statics, so the fixture clears it both before and after each
// test. The engine is a member and is therefore built before the constructor's body runs, which
// means Initialize already has a running engine.
class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    testing::FreshCoreState();
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterRenderTypes(registry);
    registry.RegisterComponent<PoolTestFade>("PoolTestFade");
    registry.RegisterComponent<PoolTestProjectile>("PoolTestProjectile");
    PoolManager::ResetState();
    PoolManager::Initialize();
  }
  // This body runs before engine_ is destroyed, so the pools are let go while their engine still
  // exists.
  ~PoolTest() override { PoolManager::ResetState(); }

  // Keeps the order in which the copies were handed out. A pool that cannot serve leaves null
  // entries in the result.
  std::vector<eng::GameObject*> Take(int count) {
    std::vector<eng::GameObject*> out;
    for (int i = 0; i < count; ++i) out.push_back(PoolManager::GetObjectFromPool("Spark"));
    return out;
  }

  // Handed out: active, at the scene root, placement untouched by the pool's holder.
  static void ExpectHandedOut(eng::GameObject* go) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(go->transform().parent(), nullptr);
  }

  eng::Engine engine_{FixtureOptions()};
};

using LoaderTest = PoolTest;

// The instance is named after what follows the slash: "Effects/Spark_Prefab" gives "Spark_Prefab".
// Each call makes an instance of its own, which the pools rely on to keep their copies apart.
TEST_F(LoaderTest, TemplateInstanceIsNamedAfterTheSecondPartOfThePath) {
  eng::GameObject* spark = Loader::LoadTemplate("Effects/Spark_Prefab");
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->name(), "Spark_Prefab");
  EXPECT_FALSE(spark->isTemplate());
  EXPECT_TRUE(spark->activeInHierarchy());
  EXPECT_NE(spark->GetComponent("MeshRenderer"), nullptr);
  EXPECT_NE(spark->transform().Find("Glow"), nullptr);

  eng::GameObject* second = Loader::LoadTemplate("Effects/Spark_Prefab");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, spark);
}

TEST_F(LoaderTest, AbsentResourcesGiveNothing) {
  eng::LogCapture log;
  EXPECT_EQ(Loader::LoadTemplate("Effects/Missing_Prefab"), nullptr);
  EXPECT_TRUE(log.Contains("Prefabs/Effects/Missing_Prefab"));
  // An empty optional marks a missing file, so it cannot be mistaken for a file with no text in
  // it.
  EXPECT_EQ(Loader::LoadTextFile("Data/Missing"), std::nullopt);
  EXPECT_EQ(Loader::LoadTextFile("Data/Note"), "Note line one\nNote line two\n");
}

// A pool of three is the source plus two clones, waiting in that order under a holder named after
// the pool. The copies are inactive because their holder is, so leaving it is part of being handed
// out.
TEST_F(PoolTest, PoolOfThreeHandsOutSourceThenClonesThenRecyclesTheOldest) {
  auto pool = PoolManager::CreatePool("Effects/", "Spark", 3);
  ASSERT_TRUE(PoolManager::DoesPoolExist("Spark"));
  eng::GameObject* holder = pool->holder.get();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->name(), "Spark_Pool");
  EXPECT_EQ(holder->transform().parent(), &PoolManager::poolHolder->transform());
  EXPECT_FALSE(holder->activeSelf());
  ASSERT_EQ(pool->freeObjects.size(), 3u);
  for (auto& copy : pool->freeObjects) {
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform().parent(), &holder->transform());
    EXPECT_EQ(copy->name(), "Spark_Prefab");
  }
  // Both clones are noted before Take empties the free list, so that the order of handing out can
  // be checked against them.
  eng::GameObject* clone1 = std::next(pool->freeObjects.begin())->get();
  eng::GameObject* clone2 = pool->lastClone.get();

  auto copies = Take(3);
  EXPECT_EQ(copies, (std::vector<eng::GameObject*>{pool->source.get(), clone1, clone2}));
  EXPECT_NE(clone1, clone2);
  for (auto* go : copies) ExpectHandedOut(go);
  EXPECT_TRUE(pool->freeObjects.empty());

  // The caller dresses up and moves the first copy; when the pool runs dry it comes back clean.
  eng::GameObject* first = copies[0];
  first->AddComponent<PoolTestProjectile>();
  first->transform().SetPosition({3, 4, 5});
  first->transform().SetLocalScale({2, 2, 2});
  first->transform().SetLocalEulerAngles({0, 90, 0});

  // All three copies are out, so with the pool's default policy the oldest is taken back, cleaned
  // and handed out again within this one call. No frame runs before the checks, so the added
  // component must be gone at once.
  eng::GameObject* fourth = PoolManager::GetObjectFromPool("Spark");
  EXPECT_EQ(fourth, first);
  ExpectHandedOut(fourth);
  EXPECT_EQ(fourth->GetComponent<PoolTestProjectile>(), nullptr);
  EXPECT_NE(fourth->GetComponent("MeshRenderer"), nullptr);
  // Position (3, 4, 5), scale 2 and the 90 degree turn are all undone, so nothing of the last use
  // shows in the next.
  EXPECT_EQ(fourth->transform().position(), eng::Vector3::Zero());
  EXPECT_EQ(fourth->transform().localScale(), eng::Vector3::One());
  EXPECT_EQ(fourth->transform().rotation(), eng::Quaternion::Identity());
  EXPECT_EQ(pool->inUseObjects.size(), 3u);
  // Taken back and handed out again, the copy is now the newest of the three, so it stands at the
  // back of the line.
  EXPECT_EQ(pool->inUseObjects.back().get(), first);
}

// The count goes 3, then 1 after two are taken, 2 after one comes back, and 1 once a waiting copy
// is destroyed. That last drop is checked with no frame in between, so the count has to go by
// which copies are alive.
TEST_F(PoolTest, IdleCountIsTheCopiesWaitingToBeHandedOut) {
  auto pool = PoolManager::CreatePool("Effects/", "Spark", 3);
  EXPECT_EQ(PoolManager::IdleCount("Spark"), 3);
  auto copies = Take(2);
  EXPECT_EQ(PoolManager::IdleCount("Spark"), 1);
  PoolManager::ReturnObjectToPool("Spark", *copies[0]);
  EXPECT_EQ(PoolManager::IdleCount("Spark"), 2);
  engine_.Destroy(*pool->freeObjects.front());  // a waiting copy destroyed elsewhere no longer waits
  EXPECT_EQ(PoolManager::IdleCount("Spark"), 1);
  EXPECT_EQ(PoolManager::IdleCount("Ember"), 0);  // no such pool
}

// What a pool does when it has no copy left. The first case sets both flags and expects a new
// copy, which shows that allowNew comes before forceReturn.
TEST_F(PoolTest, DryPoolFollowsItsPolicy) {
  struct Case {
    const char* label;
    bool allowNew;
    bool forceReturn;
    bool expectCopy;
    bool expectNewCopy;
  };
  const Case cases[] = {
      {"allowNew makes one more copy", true, true, true, true},
      {"forceReturn takes back the oldest", false, true, true, false},
      {"neither gives nothing", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case uses the name Spark again, so the pool of the case before has to go first.
    PoolManager::Reset();
    auto pool = PoolManager::CreatePool("Effects/", "Spark", 2);
    pool->allowNew = c.allowNew;
    pool->forceReturn = c.forceReturn;
    auto copies = Take(2);
    eng::GameObject* extra = PoolManager::GetObjectFromPool("Spark");
    EXPECT_EQ(extra != nullptr, c.expectCopy);
    if (!extra) continue;
    ExpectHandedOut(extra);
    const bool isNew = extra != copies[0] && extra != copies[1];
    EXPECT_EQ(isNew, c.expectNewCopy);
    if (isNew) {
      // An extra copy becomes the pool's lastClone and is named like the others.
      EXPECT_EQ(extra, pool->lastClone.get());
      EXPECT_EQ(extra->name(), "Spark_Prefab");
    }
  }
}

// What stays is the drawing components and whatever ignoreComponents lists by its registered type
// name. The copy itself is the same object throughout; only its parts, parent and active state
// change.
TEST_F(PoolTest, ReturnedCopyKeepsOnlyItsVisualPartsAndWaitsUnderTheHolder) {
  auto pool = PoolManager::CreatePool("Effects/", "Spark", 1);
  pool->ignoreComponents.push_back("PoolTestFade");
  eng::GameObject* copy = PoolManager::GetObjectFromPool("Spark");
  ASSERT_NE(copy, nullptr);
  // Two of the same type, so that taking off only the first one found would not be enough.
  copy->AddComponent<PoolTestProjectile>();
  copy->AddComponent<PoolTestProjectile>();
  engine_.RunFrame(1.0 / 60.0);

  PoolManager::ReturnObjectToPool("Spark", *copy);
  EXPECT_EQ(copy->GetComponent<PoolTestProjectile>(), nullptr);
  EXPECT_NE(copy->GetComponent("MeshRenderer"), nullptr);
  EXPECT_NE(copy->GetComponent("ParticleSystem"), nullptr);
  EXPECT_NE(copy->GetComponent("PoolTestFade"), nullptr);  // listed by name, so kept
  EXPECT_FALSE(copy->activeInHierarchy());
  EXPECT_EQ(copy->transform().parent(), &pool->holder->transform());
  EXPECT_TRUE(pool->inUseObjects.empty());

  // One more frame gives any destruction still pending the time to happen. The copy has to outlive
  // it and come out again with nothing added.
  engine_.RunFrame(1.0 / 60.0);
  ASSERT_TRUE(copy->alive());
  EXPECT_EQ(PoolManager::GetObjectFromPool("Spark"), copy);
  EXPECT_EQ(copy->GetComponents<PoolTestProjectile>().size(), 0u);
}

// The counterpart of the test above: PoolTestFade comes with the template, but without an entry in
// ignoreComponents it is lost on return. Coming from the template does not protect a component.
TEST_F(PoolTest, TemplateComponentsNotListedAreStrippedToo) {
  PoolManager::CreatePool("Effects/", "Spark", 1);
  eng::GameObject* copy = PoolManager::GetObjectFromPool("Spark");
  ASSERT_NE(copy->GetComponent<PoolTestFade>(), nullptr);
  PoolManager::ReturnObjectToPool("Spark", *copy);
  EXPECT_EQ(copy->GetComponent<PoolTestFade>(), nullptr);
  // Children are the copy's visual parts and stay as they are.
  eng::Transform* glow = copy->transform().Find("Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_NE(glow->gameObject().GetComponent("MeshRenderer"), nullptr);
}

// If the second return were accepted, the same object would wait twice and could later be handed
// to two callers. Two copies wait after the take and three after the first return, and it must
// stay at three.
TEST_F(PoolTest, SecondReturnOfTheSameCopyIsIgnored) {
  auto pool = PoolManager::CreatePool("Effects/", "Spark", 3);
  eng::GameObject* copy = PoolManager::GetObjectFromPool("Spark");
  eng::LogCapture log;
  PoolManager::ReturnObjectToPool("Spark", *copy);
  PoolManager::ReturnObjectToPool("Spark", *copy);
  EXPECT_EQ(log.Count("The second return is ignored"), 1);
  EXPECT_EQ(pool->freeObjects.size(), 3u);

  // The two clones were ahead in line, so the returned copy comes out last.
  auto copies = Take(3);
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_NE(copies[1], copies[2]);
  EXPECT_NE(copies[0], copies[2]);
  EXPECT_EQ(copies[2], copy);  // it went to the back of the line
}

// A pool takes back only copies that it has out. A copy belonging to another pool is left as it
// is, whether out or waiting, while an object that no pool owns is destroyed. In each case neither
// free list may change.
TEST_F(PoolTest, APoolRefusesWhatItDidNotHandOut) {
  auto sparks = PoolManager::CreatePool("Effects/", "Spark", 2);
  auto embers = PoolManager::CreatePool("Effects/", "Ember", 2);
  eng::GameObject* spark = PoolManager::GetObjectFromPool("Spark");
  eng::GameObject* storedEmber = embers->lastClone.get();
  eng::GameObject& stray = engine_.CreateObject("Stray");
  ASSERT_NE(spark, nullptr);
  ASSERT_NE(storedEmber, nullptr);
  struct Case {
    const char* label;
    const char* pool;
    eng::GameObject* object;
    bool keptAlive;  // false: destroyed, as no pool owns it
  };
  const Case cases[] = {
      {"a copy out from another pool", "Ember", spark, true},
      {"a copy waiting in another pool", "Spark", storedEmber, true},
      {"an object from no pool", "Spark", &stray, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The third case destroys its object, so survival is read through a handle, which gives null
    // for a dead object where a raw pointer would dangle.
    eng::Handle<eng::GameObject> object(c.object);
    const size_t sparksFree = sparks->freeObjects.size();
    const size_t embersFree = embers->freeObjects.size();
    eng::LogCapture log;
    PoolManager::ReturnObjectToPool(c.pool, *c.object);
    EXPECT_TRUE(log.Contains(std::string("The pool ") + c.pool + " did not hand out"));
    EXPECT_EQ(sparks->freeObjects.size(), sparksFree);
    EXPECT_EQ(embers->freeObjects.size(), embersFree);
    EXPECT_EQ(object.get() != nullptr, c.keptAlive);
  }
  EXPECT_TRUE(spark->activeInHierarchy()) << "the caller still has it";
  EXPECT_TRUE(sparks->Owns(*spark));
  EXPECT_FALSE(embers->Owns(*spark));

  // Every copy handed out now is a different object.
  std::vector<eng::GameObject*> out = {spark, PoolManager::GetObjectFromPool("Spark"),
                                       PoolManager::GetObjectFromPool("Ember"),
                                       PoolManager::GetObjectFromPool("Ember")};
  // Compares every pair. A copy that had slipped into the wrong free list would turn up here
  // twice.
  for (size_t i = 0; i < out.size(); ++i) {
    ASSERT_NE(out[i], nullptr) << i;
    for (size_t j = i + 1; j < out.size(); ++j) EXPECT_NE(out[i], out[j]) << i << " and " << j;
  }
  // Back home a copy is taken as usual.
  PoolManager::ReturnObjectToPool("Spark", *spark);
  // Both Spark copies were out, so the one just returned is the only one waiting.
  EXPECT_EQ(sparks->freeObjects.size(), 1u);
  EXPECT_FALSE(spark->activeInHierarchy());
}

// New copies are made from the source, so allowNew alone cannot help once the source is destroyed.
// The pool then logs this and falls back to forceReturn: with it the clone is taken back, without
// it the caller gets null.
TEST_F(PoolTest, APoolWhoseSourceIsGoneFallsBackWhenItMayMakeNewCopies) {
  struct Case {
    const char* label;
    bool forceReturn;
    bool expectOldestBack;
  };
  const Case cases[] = {
      {"takes back the oldest copy out", true, true},
      {"gives nothing", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PoolManager::Reset();
    auto pool = PoolManager::CreatePool("Effects/", "Spark", 2);
    pool->allowNew = true;
    pool->forceReturn = c.forceReturn;
    eng::GameObject* source = PoolManager::GetObjectFromPool("Spark");
    eng::GameObject* clone = PoolManager::GetObjectFromPool("Spark");
    ASSERT_EQ(source, pool->source.get());
    engine_.Destroy(*source);  // its caller destroyed it instead of handing it back
    engine_.RunFrame(1.0 / 60.0);
    eng::LogCapture log;
    eng::GameObject* extra = PoolManager::GetObjectFromPool("Spark");
    EXPECT_TRUE(log.Contains("The source of the pool Spark is gone"));
    // The source was handed out first but is dead, which makes the clone the oldest copy still
    // alive.
    EXPECT_EQ(extra, c.expectOldestBack ? clone : nullptr);
  }
}

// With no pool of that name a request gives null and a returned object is destroyed.
// PoolManager::debug decides only whether this is logged, not what happens.
TEST_F(PoolTest, UnknownPoolNamesFallBack) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "quiet");
    PoolManager::debug = debug;
    eng::LogCapture log;
    EXPECT_EQ(PoolManager::GetObjectFromPool("Nothing"), nullptr);
    eng::GameObject& stray = engine_.CreateObject("Stray");
    PoolManager::ReturnObjectToPool("Nothing", stray);
    EXPECT_FALSE(stray.alive());
    EXPECT_EQ(log.Contains("[PoolManager] GetObjectFromPool. This is a last resort fallback! There is no pool with "
                           "this name: Nothing"),
              debug);
    EXPECT_EQ(log.Contains("[PoolManager] ReturnObjectToPool. This is a last resort fallback! There is no pool with "
                           "this name: Nothing. This object will be destroyed instead."),
              debug);
  }
}

// The name leads to the second pool only, but the visualizer's list keeps the first as well, so a
// replaced pool is not lost from sight.
TEST_F(PoolTest, CreatingAPoolTwiceRegistersTheSecondAndListsBoth) {
  auto first = PoolManager::CreatePool("Effects/", "Spark", 1);
  auto second = PoolManager::CreatePool("Effects/", "Spark", 2);
  EXPECT_EQ(PoolManager::availablePools.at("Spark"), second);
  ASSERT_NE(PoolManager::poolVisualizer.get(), nullptr);
  EXPECT_EQ(PoolManager::poolVisualizer->allPoolData, (std::vector<std::shared_ptr<PoolData>>{first, second}));
  EXPECT_EQ(PoolManager::GetObjectFromPool("Spark"), second->source.get());
}

TEST_F(PoolTest, ResetDestroysEveryCopyIncludingThoseInUse) {
  auto sparks = PoolManager::CreatePool("Effects/", "Spark", 3);
  auto others = PoolManager::CreatePool("Effects/", "Other", 1);  // no such template
  auto copies = Take(2);
  // Handles, so each can be asked after the reset whether its object is gone. copies[0] is the
  // source again; copies[1] is a clone in use that the pool's own fields do not name.
  std::vector<eng::Handle<eng::GameObject>> all = {sparks->holder, sparks->source, sparks->lastClone,
                                                   copies[0],      copies[1],      others->holder};
  PoolManager::Reset();
  EXPECT_FALSE(PoolManager::DoesPoolExist("Spark"));
  EXPECT_FALSE(PoolManager::DoesPoolExist("Other"));
  // Checked before any frame runs, so every handle has to be empty as soon as Reset returns.
  for (auto& h : all) EXPECT_EQ(h.get(), nullptr);
  engine_.RunFrame(1.0 / 60.0);
  // Reset clears the pools but leaves the root object they hang under.
  EXPECT_NE(engine_.Find("Pools"), nullptr);
}

// The pool is registered even though its template is missing. With no source there is nothing to
// copy, so allowNew makes no difference and a request gives null.
TEST_F(PoolTest, MissingTemplateLeavesAPoolThatCannotServe) {
  // Capturing starts before CreatePool, because the missing template is logged there and not at
  // the first request.
  eng::LogCapture log;
  auto pool = PoolManager::CreatePool("Effects/", "Missing", 3);
  EXPECT_TRUE(log.Contains("Prefabs/Effects/Missing_Prefab"));
  pool->allowNew = true;
  EXPECT_TRUE(PoolManager::DoesPoolExist("Missing"));
  EXPECT_EQ(PoolManager::GetObjectFromPool("Missing"), nullptr);
}

// Of the two copies the source is destroyed by its caller, which leaves the clone as the only one
// that can serve. The dry pool must pass over the dead entry, though it is the older, and drop it
// from the in-use list.
TEST_F(PoolTest, CopyDestroyedByItsCallerIsSkipped) {
  auto pool = PoolManager::CreatePool("Effects/", "Spark", 2);
  eng::GameObject* lost = PoolManager::GetObjectFromPool("Spark");
  engine_.Destroy(*lost);
  engine_.RunFrame(1.0 / 60.0);
  eng::GameObject* kept = PoolManager::GetObjectFromPool("Spark");
  ASSERT_NE(kept, nullptr);
  // Dry now: the oldest live copy is the one taken back.
  EXPECT_EQ(PoolManager::GetObjectFromPool("Spark"), kept);
  EXPECT_EQ(pool->inUseObjects.size(), 1u);
}

TEST_F(PoolTest, ASecondSetUpInTheSameSceneDestroysThePoolsOfTheFirst) {
  // The templates' prototypes stay cached; only what the pools make is counted.
  engine_.resources().LoadTemplate("Prefabs/Effects/Spark_Prefab");
  engine_.resources().LoadTemplate("Prefabs/Effects/Ember_Prefab");
  engine_.RunFrame(1.0 / 60.0);
  // Counted after a frame, as the second count below is, so both are taken at the same point of
  // the engine's work.
  const size_t objectsBefore = engine_.objectCount();
  eng::GameObject* root = PoolManager::poolHolder.get();
  ASSERT_NE(root, nullptr);

  auto sparks = PoolManager::CreatePool("Effects/", "Spark", 3);
  // The next line makes a pool of the same name, so this one can no longer be reached by name. Its
  // objects are listed below all the same, since Initialize has to destroy them too.
  auto replaced = PoolManager::CreatePool("Effects/", "Ember", 2);
  auto embers = PoolManager::CreatePool("Effects/", "Ember", 2);
  auto copies = Take(2);
  std::vector<eng::Handle<eng::GameObject>> previous = {
      sparks->holder,   sparks->source,   sparks->lastClone, copies[0],         copies[1],
      replaced->holder, replaced->source, embers->holder,    embers->lastClone,
  };
  // The root stays and is used again with its one visualizer, while all pools under it go, along
  // with the copies that callers still hold.
  PoolManager::Initialize();
  for (size_t i = 0; i < previous.size(); ++i) EXPECT_EQ(previous[i].get(), nullptr) << i;
  EXPECT_FALSE(PoolManager::DoesPoolExist("Spark"));
  EXPECT_FALSE(PoolManager::DoesPoolExist("Ember"));
  EXPECT_EQ(PoolManager::poolHolder.get(), root);
  EXPECT_EQ(root->GetComponents<PoolVisualizer>().size(), 1u);
  ASSERT_EQ(PoolManager::poolVisualizer.get(), root->GetComponent<PoolVisualizer>());
  EXPECT_TRUE(PoolManager::poolVisualizer->allPoolData.empty());
  engine_.RunFrame(1.0 / 60.0);
  EXPECT_EQ(engine_.objectCount(), objectsBefore) << "nothing of the first set-up is left";

  // The second set-up's pools work as usual.
  PoolManager::CreatePool("Effects/", "Spark", 1);
  EXPECT_NE(PoolManager::GetObjectFromPool("Spark"), nullptr);
  EXPECT_EQ(PoolManager::poolVisualizer->allPoolData.size(), 1u);
}

// Pools live and die with their root. When the scene takes the root with it, the names must be
// forgotten too, so that a request gives null. When the root is kept alive, its pools go on
// serving in the next scene.
TEST_F(PoolTest, AfterASceneChangeNoPoolOfTheOldSceneIsLeft) {
  struct Case {
    const char* label;
    bool rootKeptAlive;
  };
  const Case cases[] = {
      {"pools in the scene go with it", false},
      {"pools under a kept-alive root stay", true},
  };
  engine_.scenes().LoadBuildList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine_.scenes().LoadScene("Mission");
    // The frame lets the scene change finish, so that Initialize sets up its root in Mission and
    // not in the scene before.
    engine_.RunFrame(1.0 / 60.0);
    PoolManager::Initialize();
    eng::GameObject* root = PoolManager::poolHolder.get();
    ASSERT_NE(root, nullptr);
    if (c.rootKeptAlive) engine_.KeepAlive(*root);
    auto pool = PoolManager::CreatePool("Effects/", "Spark", 2);
    ASSERT_NE(PoolManager::GetObjectFromPool("Spark"), nullptr);  // out in the scene when it ends

    engine_.scenes().LoadScene("Elsewhere");
    engine_.RunFrame(1.0 / 60.0);
    ASSERT_EQ(engine_.scenes().activeScene().name(), "Elsewhere");
    EXPECT_EQ(PoolManager::DoesPoolExist("Spark"), c.rootKeptAlive);
    EXPECT_EQ(PoolManager::poolHolder.get() != nullptr, c.rootKeptAlive);
    eng::GameObject* copy = PoolManager::GetObjectFromPool("Spark");
    EXPECT_EQ(copy != nullptr, c.rootKeptAlive);
    if (copy) {
      EXPECT_TRUE(copy->alive());
      EXPECT_TRUE(pool->Owns(*copy));
    }
    // Holds in both cases: a pool that is still registered must have a living holder.
    for (const auto& entry : PoolManager::availablePools) {
      EXPECT_NE(entry.second->holder.get(), nullptr) << "a dead pool is still registered: " << entry.first;
    }
    // A kept-alive root would outlast this case too, so it is destroyed here and the last set-up
    // below starts without it.
    if (c.rootKeptAlive) {
      engine_.Destroy(*root);
      engine_.RunFrame(1.0 / 60.0);
    }
  }
  // The next set-up in the new scene starts its own pools.
  PoolManager::Initialize();
  PoolManager::CreatePool("Effects/", "Spark", 1);
  EXPECT_NE(PoolManager::GetObjectFromPool("Spark"), nullptr);
}

// Initialize may be called again in the same scene: it settles on the same root, with its
// visualizer, and leaves no pool registered.
TEST_F(PoolTest, InitializeFindsTheSceneRoot) {
  eng::GameObject* pools = engine_.Find("Pools");
  ASSERT_NE(pools, nullptr);
  EXPECT_EQ(PoolManager::poolHolder.get(), pools);
  EXPECT_NE(pools->GetComponent<PoolVisualizer>(), nullptr);
  PoolManager::Initialize();
  EXPECT_EQ(PoolManager::poolHolder.get(), pools);
  EXPECT_TRUE(PoolManager::availablePools.empty());
}

}  // namespace
}  // namespace tolvar
