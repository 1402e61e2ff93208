// Drawing the city at 1280 × 720 off-screen (Mesa's software renderer where there is no GPU), every
// camera of the frame drawn and finished. Measure with LP_NUM_THREADS=2 for the two-core goal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace {

using namespace eng;

// The physics side reads the city's collider lists; a stand-in lets the scene load without it.
class StaticBoxSetStandIn : public Component {
 public:
  std::vector<Vector3> centers_, sizes_;
};

// Load fills this in once, before anything else is used; render and camera are null until then.
// Each benchmark run builds its own, so no scene or camera carries over.
struct CityWorld {
  std::unique_ptr<Engine> engine;
  RenderSystem* render = nullptr;
  Camera* camera = nullptr;

  bool Load(Vector3 from, Vector3 to) {
    // The type registry is shared by the whole process while a CityWorld is made for each run, so
    // a later Load finds the name already there and must not register it again.
    if (!TypeRegistry::Get().Find("StaticBoxSet")) {
      TypeRegistry::Get().RegisterComponent<StaticBoxSetStandIn>(
          "StaticBoxSet", [](ClassBuilder<StaticBoxSetStandIn>& b) {
            b.Field("centers", &StaticBoxSetStandIn::centers_).Field("sizes", &StaticBoxSetStandIn::sizes_);
          });
    }
    Engine::Options o;
    o.assets = TOLVAR_BENCH_ASSETS;
    engine = std::make_unique<Engine>(o);
    render = &EnableRendering(*engine, RenderOptions{false, 1280, 720});
    engine->scenes().RegisterScene("City", 90);
    engine->scenes().LoadScene("City");
    engine->RunFrame(1.0 / 60);
    GameObject& go = engine->CreateObject("BenchCamera");
    go.transform().SetPosition(from);
    go.transform().LookAt(to);
    camera = &go.AddComponent<Camera>();
    camera->SetFarClipPlane(600);
    // False when no device can be had; the callers then skip the benchmark instead of drawing.
    return render->EnsureDevice();
  }
};

void Draw(benchmark::State& state, Vector3 from, Vector3 to) {
  CityWorld w;
  if (!w.Load(from, to)) {
    state.SkipWithError("no off-screen OpenGL context");
    return;
  }
  // One frame is drawn and finished ahead of the timed loop, so work that only a first frame needs
  // stays out of the result.
  w.render->Render();
  w.render->Finish();
  for (auto _ : state) {
    w.render->Render();
    // Waiting inside the loop makes each round cover the drawing itself, not just the handing over
    // of commands.
    w.render->Finish();
  }
  const RenderStats& s = w.render->stats();
  // kIsRate divides the count by the elapsed time: 200 rounds in 4 s give 50.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["culled"] = s.culled;
  state.SetLabel(w.render->deviceName());
}

// The target lies about 247 units away, well within the far plane of 600.
void BM_CityOverview(benchmark::State& state) { Draw(state, {-150, 55, -170}, {10, 0, 10}); }
void BM_CityStreetLevel(benchmark::State& state) { Draw(state, {-160, 1.8f, -3}, {0, 1.8f, -3}); }

// Writing one screenshot of the city at street level: the PNG encoding and the file write only.
void BM_ScreenshotPng(benchmark::State& state) {
  CityWorld w;
  if (!w.Load({-160, 1.8f, -3}, {0, 1.8f, -3})) {
    state.SkipWithError("no off-screen OpenGL context");
    return;
  }
  // Captured once, so drawing and reading back stay outside the timing.
  Image frame = w.render->CaptureScreen();
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tolvar_bench_screenshot.png";
  for (auto _ : state) {
    if (!frame.SavePng(file)) {
      state.SkipWithError("the screenshot could not be written");
      break;
    }
  }
  // With an error code, a missing file does not throw here after a failed write.
  std::error_code ec;
  state.counters["kB"] = static_cast<double>(std::filesystem::file_size(file, ec)) / 1000.0;
  std::filesystem::remove(file, ec);
  state.SetLabel(std::to_string(frame.width) + "x" + std::to_string(frame.height));
}

// Wall-clock time, because the main thread's CPU time would leave out work done on the renderer's
// other threads.
BENCHMARK(BM_CityOverview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CityStreetLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenshotPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
