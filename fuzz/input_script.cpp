// Input scripts (`tolvar --input FILE`): read, then played on an engine for a second and a half of
// frames. Every time and value read is a finite number, and events due within that time have played,
// unless the script waits for a moment of the game (a sync), which no game here ever signals.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"

using namespace tolvar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchFolder() / "input.txt";
  fuzz::WriteBytes(file, data, size);
  eng::InputScript script;
  try {
    script = eng::InputScript::LoadFile(file);
  } catch (const eng::InputScriptError&) {
    return 0;
  }
  constexpr double kPlayed = 1.5;
  constexpr double kFrame = 1.0 / 60.0;
  bool allDue = true;
  for (const eng::InputScriptEvent& e : script.events()) {
    if (!std::isfinite(e.time) || !std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
    if (e.time > kPlayed - 0.25 || e.kind == eng::InputScriptEvent::Kind::Sync) allDue = false;
  }
  eng::Engine engine;
  eng::InputSystem& input = engine.AddSystem<eng::InputSystem>();
  input.PlayScript(script);
  for (double t = 0; t < kPlayed; t += kFrame) engine.RunFrame(kFrame);
  if (allDue && input.scriptPlaying()) std::abort();
  return 0;
}
