// Navigation costs on a generated 400 m city: building the mesh cold and loading it from the cache,
// path queries across the city, and one crowd step with 100 walking agents.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshCache.h"

namespace {

using namespace eng;

constexpr float kCity = 400.0f;
constexpr float kPitch = 40.0f;  // block plus street
constexpr float kStreet = 10.0f;

// A grid of blocks: each a kerb-high pavement slab carrying four buildings of mixed heights.
NavGeometry MakeCity() {
  NavGeometry g;
  const float half = kCity * 0.5f;
  g.AddGround(-half, -half, half, half);
  // The fixed seed gives the same building heights on every run, so the cold build, the cache and
  // the path queries all work on one and the same city.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> height(6.0f, 40.0f);
  // Block origins run from -200 to 160, ten each way: 100 blocks with 400 buildings. At bx = -200
  // the slab covers -195 to -165 and the next one starts at -155, so a street is 10 m wide and
  // centred on a block origin.
  for (float bx = -half; bx < half; bx += kPitch) {
    for (float bz = -half; bz < half; bz += kPitch) {
      const float x0 = bx + kStreet * 0.5f, z0 = bz + kStreet * 0.5f, size = kPitch - kStreet;
      g.AddBox(Bounds::FromMinMax({x0, 0, z0}, {x0 + size, 0.15f, z0 + size}));
      // Three gaps of 2 m come off the 30 m slab, leaving two lots of 12 m each way. On the first
      // slab the buildings take -193 to -181 and -179 to -167.
      const float lot = (size - 6.0f) * 0.5f;
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
          const float lx = x0 + 2.0f + i * (lot + 2.0f), lz = z0 + 2.0f + j * (lot + 2.0f);
          g.AddBuilding(Bounds::FromMinMax({lx, 0.15f, lz}, {lx + lot, 0.15f + height(rng), lz + lot}));
        }
      }
    }
  }
  return g;
}

// Generated on the first call and shared from then on; the cold build asks for it before its loop,
// so generating the boxes is not timed there.
const NavGeometry& City() {
  static const NavGeometry city = MakeCity();
  return city;
}

// Built once and shared by the cache, path, sampling and crowd runs. It is first asked for ahead
// of their timed loops, so the build does not count in them.
NavMesh& CityMesh() {
  static std::unique_ptr<NavMesh> mesh = NavMeshBuilder().Build(City());
  return *mesh;
}

// Street points, where agents and path ends go.
std::vector<Vector3> StreetPoints(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> cell(0, static_cast<int>(kCity / kPitch) - 1);
  std::uniform_real_distribution<float> along(-kCity * 0.5f + 2.0f, kCity * 0.5f - 2.0f);
  std::vector<Vector3> points;
  for (int i = 0; i < count; ++i) {
    // For cell 0 this is -200, the very edge of the ground; the 0.1 m added below brings the point
    // inside. Even indices lie on a street along x and odd ones on a street along z.
    const float street = -kCity * 0.5f + cell(rng) * kPitch;  // the street running along a block's edge
    points.push_back(i % 2 ? Vector3{street + 0.1f, 0, along(rng)} : Vector3{along(rng), 0, street + 0.1f});
  }
  return points;
}

void BM_BuildCityCold(benchmark::State& state) {
  const NavGeometry& city = City();
  for (auto _ : state) {
    // The mesh is freed at the end of each pass, so the time covers building it, counting and
    // tearing it down.
    auto mesh = NavMeshBuilder().Build(city);
    benchmark::DoNotOptimize(mesh.get());
    state.counters["tiles"] = mesh->TileCount();
    state.counters["polys"] = mesh->PolygonCount();
  }
  state.counters["triangles"] = city.TriangleCount();
}
BENCHMARK(BM_BuildCityCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadCityFromCache(benchmark::State& state) {
  // The process id in the name keeps two runs at once from writing over each other's file. Save
  // and Load must be given the same key.
  const auto file = std::filesystem::temp_directory_path() / ("tolvar-nav-bench-" + std::to_string(::getpid()));
  const uint64_t key = NavMeshCache::Key(City(), {});
  NavMeshCache::Save(CityMesh(), key, file);
  for (auto _ : state) {
    auto mesh = NavMeshCache::Load(file, key, {});
    benchmark::DoNotOptimize(mesh.get());
  }
  // The size has to be read before the file is removed.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadCityFromCache)->Unit(benchmark::kMillisecond);

void BM_KeyOfCity(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(NavMeshCache::Key(City(), {}));
}
BENCHMARK(BM_KeyOfCity)->Unit(benchmark::kMicrosecond);

void BM_FindPathAcrossCity(benchmark::State& state) {
  const NavMesh& mesh = CityMesh();
  const std::vector<Vector3> points = StreetPoints(256, 11);
  size_t i = 0, corners = 0;
  for (auto _ : state) {
    const auto path = mesh.FindPath(points[i % points.size()], points[(i + 1) % points.size()]);
    corners += path.size();
    // Steps by pairs: 0 to 1, 2 to 3, up to 254 to 255, then round again. The count of points is
    // even, so the pairs stay the same 128, each from a street along x to one along z.
    i += 2;
  }
  state.counters["corners"] = benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindPathAcrossCity)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition(benchmark::State& state) {
  const NavMesh& mesh = CityMesh();
  const std::vector<Vector3> points = StreetPoints(256, 13);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(mesh.SamplePosition(points[i++ % points.size()], 5.0f));
}
BENCHMARK(BM_SamplePosition)->Unit(benchmark::kMicrosecond);

// One physics step for 100 agents: the crowd step plus the figures' moves handed back.
void BM_Crowd100Step(benchmark::State& state) {
  NavCrowd crowd(CityMesh(), 128);
  const std::vector<Vector3> starts = StreetPoints(100, 17);
  const std::vector<Vector3> goals = StreetPoints(400, 19);
  std::vector<NavAgentId> ids;
  std::vector<Vector3> positions;
  size_t nextGoal = 0;
  for (const Vector3& s : starts) {
    ids.push_back(crowd.AddAgent(s));
    // The start position is taken from the crowd rather than from s, so that both sides begin from
    // the same place. ids and positions share their indices.
    positions.push_back(crowd.Position(ids.back()));
    crowd.SetStoppingDistance(ids.back(), 0.5f);
    crowd.SetDestination(ids.back(), goals[nextGoal++ % goals.size()]);
  }
  constexpr float dt = 0.02f;
  for (int warm = 0; warm < 50; ++warm) crowd.Step(dt);
  for (auto _ : state) {
    crowd.Step(dt);
    for (size_t i = 0; i < ids.size(); ++i) {
      positions[i] += crowd.DesiredVelocity(ids[i]) * dt;
      crowd.SyncPosition(ids[i], positions[i]);
      // An agent that has arrived gets the next goal at once, so the crowd keeps walking however
      // long the loop runs. The first 100 goals went out at the start; these follow from index 100
      // and wrap at 400.
      if (crowd.HasArrived(ids[i])) crowd.SetDestination(ids[i], goals[nextGoal++ % goals.size()]);
    }
  }
}
BENCHMARK(BM_Crowd100Step)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
