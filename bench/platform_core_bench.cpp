// One frame of the loop with many objects, each carrying three components with empty per-frame and
// physics-step callbacks: the cost of the engine's own bookkeeping. Allocations per frame are counted
// by replacing the global operator new for this program.
//
// Look-ups by name, tag and type among 20,000 objects: 200 roots with 99 children each, every object
// with a component; the one object looked for is the last one made.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

namespace {
std::atomic<long> gAllocations{0};
}

// GCC pairs the replaced operator new with std::free below and warns, although both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Empty : public eng::Component {
 protected:
  void Update() override {}
  void PhysicsStep() override {}
};
class EmptyB : public Empty {};
class EmptyC : public Empty {};

void FrameWithObjects(benchmark::State& state) {
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterComponent<Empty>("BenchEmpty");
  reg.RegisterComponent<EmptyB>("BenchEmptyB");
  reg.RegisterComponent<EmptyC>("BenchEmptyC");
  eng::Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    eng::GameObject& go = engine.CreateObject("Object");
    go.AddComponent<Empty>();
    go.AddComponent<EmptyB>();
    go.AddComponent<EmptyC>();
  }
  // A frame of exactly one physics step.
  const double frame = engine.time().fixedDeltaTime();
  for (int i = 0; i < 3; ++i) engine.RunFrame(frame);  // Starts and first-frame growth
  long before = gAllocations.load();
  for (auto _ : state) engine.RunFrame(frame);
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
  state.counters["callbacks_per_frame"] = count * 3.0 * 2.0;
}
// From a small level to a very large one; repetitions come from the command line
// (--benchmark_repetitions), the iterations from Google Benchmark.
BENCHMARK(FrameWithObjects)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMicrosecond);

class Sought : public eng::Component {};

// The crowd of `count` objects and the one looked for, made last, at the end of the last root's children.
void BuildCrowd(eng::Engine& engine, int count) {
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterComponent<Empty>("BenchEmpty");
  reg.RegisterComponent<Sought>("BenchSought");
  const int perRoot = 100;
  eng::GameObject* root = nullptr;
  for (int i = 0; i < count - 1; ++i) {
    eng::GameObject& go = i % perRoot == 0 ? engine.CreateObject("Root " + std::to_string(i / perRoot))
                                           : engine.CreateObject("Object " + std::to_string(i), &root->transform());
    if (i % perRoot == 0) root = &go;
    go.SetTag("Respawn");
    go.AddComponent<Empty>();
  }
  eng::GameObject& sought = engine.CreateObject("Sought", &root->transform());
  sought.SetTag("Player");
  sought.AddComponent<Sought>();
}

void FindByName(benchmark::State& state) {
  eng::Engine engine;
  BuildCrowd(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine.Find("Sought"));
}
void FindByTag(benchmark::State& state) {
  eng::Engine engine;
  BuildCrowd(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine.FindWithTag("Player"));
}
void FindByType(benchmark::State& state) {
  eng::Engine engine;
  BuildCrowd(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine.FindObjectOfType<Sought>());
}
// The upkeep of the indexes: a hundred tagged objects with a component made among the crowd, renamed,
// destroyed and freed, per iteration.
void MakeAndDestroyAmongCrowd(benchmark::State& state) {
  eng::Engine engine;
  BuildCrowd(engine, static_cast<int>(state.range(0)));
  std::vector<eng::GameObject*> made(100);
  for (auto _ : state) {
    for (size_t i = 0; i < made.size(); ++i) {
      made[i] = &engine.CreateObject("Made " + std::to_string(i));
      made[i]->SetTag("Enemy");
      made[i]->AddComponent<Sought>();
      made[i]->SetName("Renamed " + std::to_string(i));
    }
    for (eng::GameObject* go : made) engine.Destroy(*go);
    engine.RunFrame(0);
  }
}
BENCHMARK(FindByName)->Arg(20000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FindByTag)->Arg(20000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FindByType)->Arg(20000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(MakeAndDestroyAmongCrowd)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
