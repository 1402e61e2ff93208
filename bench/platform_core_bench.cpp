// One frame of the loop with many objects, each carrying three components with empty per-frame and
// physics-step callbacks: the cost of the engine's own bookkeeping. Allocations per frame are counted
// by replacing the global operator new for this program.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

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

}  // namespace

BENCHMARK_MAIN();
