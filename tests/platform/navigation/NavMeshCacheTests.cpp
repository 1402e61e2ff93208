/*
 * Checks that a navigation mesh cached on disk is reused only for the input it was built from and
 * that a bad file never costs the caller the mesh. Every test asks a cache object for a mesh, then
 * looks at whether it was built or loaded, at the log and at the file itself. The key made from
 * geometry and settings decides whether the file still fits. A rebuild overwrites the file, so a
 * following request with the same input loads it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include "NavFixture.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavMeshCache.h"

namespace eng {
namespace {

using namespace navtest;
namespace fs = std::filesystem;

class NavMeshCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test programs running side by side out of each other's files.
    dir_ = fs::temp_directory_path() / ("tolvar-navcache-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers but does not create the folder, so the cache has to make it when it first
    // writes.
    fs::remove_all(dir_);
    file_ = dir_ / "town.navcache";
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteAll(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a cache opens the file.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(NavMeshCacheTest, SameInputLoadsFromCacheAndAnswersLikeTheBuild) {
  NavMeshCache cache(file_);
  auto built = cache.LoadOrBuild(MakeTown(), {});
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(cache.LastSource(), NavMeshCache::Source::Built);
  ASSERT_TRUE(fs::exists(file_));

  // A second cache object shares no memory with the first, so its mesh can only come from the
  // file.
  NavMeshCache again(file_);
  auto loaded = again.LoadOrBuild(MakeTown(), {});
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(again.LoadedFromCache());
  EXPECT_EQ(again.LoadCount(), 1);
  EXPECT_EQ(again.BuildCount(), 0);
  EXPECT_EQ(loaded->TileCount(), built->TileCount());
  EXPECT_EQ(loaded->PolygonCount(), built->PolygonCount());
  const auto a = built->FindPath({-20, 0, 0}, {20, 0, 0});
  const auto b = loaded->FindPath({-20, 0, 0}, {20, 0, 0});
  // Equal sizes are required first because the loop indexes both paths.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
}

TEST_F(NavMeshCacheTest, ChangedGeometryOrSettingsRebuild) {
  struct Case {
    const char* name;
    // Edits a fresh town and default settings in place; each case alters just one thing.
    std::function<void(NavGeometry&, NavMeshSettings&)> change;
  };
  const Case cases[] = {
      {"a new building",
       [](NavGeometry& g, NavMeshSettings&) {
         g.AddBuilding(Bounds::FromMinMax({0, 0, 20}, {5, 4, 25}));
       }},
      {"more ground", [](NavGeometry& g, NavMeshSettings&) { g.AddGround(-50, -50, 50, 50.5f); }},
      {"a wider agent", [](NavGeometry&, NavMeshSettings& s) { s.agentRadius = 0.6f; }},
      {"a kind of ground marked",
       [](NavGeometry& g, NavMeshSettings&) {
         g.AddAreaVolume({{0, 0, -30}, {20, 0.5f, 5}, 0.0f, 2});
       }},
      {"a border of a kind of ground",
       [](NavGeometry& g, NavMeshSettings&) {
         g.AddAreaBorder({2, 3, 0.5f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshCache cache(file_);
    // Puts the plain town in the file, so the changed input below meets a file with another key.
    ASSERT_NE(cache.LoadOrBuild(MakeTown(), {}), nullptr);
    NavGeometry geometry = MakeTown();
    NavMeshSettings settings;
    c.change(geometry, settings);
    EXPECT_NE(NavMeshCache::Key(geometry, settings), NavMeshCache::Key(MakeTown(), {}));
    // Capturing starts after the first build, so the file name found in the log comes from the
    // rebuild.
    LogCapture log;
    ASSERT_NE(cache.LoadOrBuild(geometry, settings), nullptr);
    EXPECT_EQ(cache.LastSource(), NavMeshCache::Source::Built);
    EXPECT_TRUE(log.Contains(file_.string()));
    // The rewritten file now serves the changed input.
    ASSERT_NE(cache.LoadOrBuild(geometry, settings), nullptr);
    EXPECT_TRUE(cache.LoadedFromCache());
    // Lets the next case start without a file.
    fs::remove(file_);
  }
}

TEST_F(NavMeshCacheTest, DamagedFileIsRebuiltWithAWarningNamingIt) {
  NavMeshCache first(file_);
  ASSERT_NE(first.LoadOrBuild(MakeTown(), {}), nullptr);
  const std::string good = ReadAll(file_);
  ASSERT_GT(good.size(), 200u);
  struct Case {
    const char* name;
    // Takes the bytes by value, so the good copy stays whole for the next case and the final
    // comparison.
    std::function<std::string(std::string)> damage;
  };
  const Case cases[] = {
      {"cut in half", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"a byte flipped in a tile",
       [](std::string s) {
         // XOR with a non-zero value changes the byte whatever it held; 0x00, for instance,
         // becomes 0x5a.
         s[s.size() / 2] ^= 0x5a;
         return s;
       }},
      {"not a cache at all", [](std::string) { return std::string("hello"); }},
      {"empty", [](std::string) { return std::string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(file_, c.damage(good));
    LogCapture log;
    NavMeshCache cache(file_);
    auto mesh = cache.LoadOrBuild(MakeTown(), {});
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(cache.LastSource(), NavMeshCache::Source::Built);
    EXPECT_EQ(log.Count("is damaged"), 1);
    EXPECT_TRUE(log.Contains(file_.string()));
    EXPECT_FALSE(mesh->FindPath({-20, 0, 0}, {20, 0, 0}).empty());
    // Comparing whole files also requires the build to be repeatable: the same input must give the
    // same bytes.
    EXPECT_EQ(ReadAll(file_), good) << "the rebuild rewrites the same mesh";
  }
}

TEST_F(NavMeshCacheTest, UnwritableCacheStillGivesTheMesh) {
  fs::create_directories(file_);  // a folder where the file should be
  LogCapture log;
  NavMeshCache cache(file_);
  // A failed write is only logged; the freshly built mesh is still returned.
  EXPECT_NE(cache.LoadOrBuild(MakeTown(), {}), nullptr);
  EXPECT_TRUE(log.Contains("could not write navigation cache"));
}

}  // namespace
}  // namespace eng
