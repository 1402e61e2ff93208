// The mission progress text inside the save, read at start-up. Whatever it held, what the game then
// writes of the records it kept must read back to the same records, and write to the same text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "core/data/TextLoader.h"
#include "missions/MissionProgressText.h"
#include "missions/MissionTypes.h"
#include "platform/scene/TypeRegistry.h"

using namespace tolvar;

namespace {

Dictionary& Shared() {
  static Dictionary shared = [] {
    Dictionary made;
    TextLoader::LoadText(
        "Missions_Begin\n"
        "  Mission1 [#target: Enemy, #targetAmount: 3, #targetTime: 120000, #targetScore: 1000]\n"
        "  Mission2 [#target: Traffic, #targetAmount: 2]\n"
        "  Mission25 [#target: None, #targetAmount: 0]\n"
        "Missions_End\n",
        made);
    return made;
  }();
  return shared;
}

bool Same(const MissionData& a, const MissionData& b) {
  return a.mission == b.mission && a.completed == b.completed && a.totalTime == b.totalTime &&
         a.totalScore == b.totalScore && a.hiddenPackage == b.hiddenPackage && a.targetsLeft == b.targetsLeft;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  InstallMissionManager(eng::TypeRegistry::Get());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MissionProgressReading first = ReadMissionProgress(fuzz::AsText(data, size), Shared());
  const std::string written = WriteMissionProgress(first.records);
  const MissionProgressReading again = ReadMissionProgress(written, Shared());
  bool same = again.faults.empty() && again.records.size() == first.records.size();
  for (size_t i = 0; same && i < first.records.size(); ++i) same = Same(first.records[i], again.records[i]);
  if (!same || WriteMissionProgress(again.records) != written) {
    std::fprintf(stderr, "the kept records do not read back to themselves:\n%s\n", written.c_str());
    std::abort();
  }
  return 0;
}
