#pragma once
// The mission progress as it sits in the save: one compact JSON object with a member "Mission" + n per
// stored record, each holding "completed", "totalTime", "totalScore" and "hiddenPackage" in that
// order, with every "," of the JSON text written as "." (the save's own list separator is the comma).
// A fresh save holds "Dynamic" instead.
#include <string>
#include <string_view>
#include <vector>

#include "missions/MissionData.h"

namespace tolvar {

class Dictionary;

// The saved fields of a record, in their order in the text.
inline constexpr const char* kMissionSaveList[] = {"completed", "totalTime", "totalScore", "hiddenPackage"};

// The definition of mission n (Shared "Missions" → "Mission" + n) poured into a new record by field
// name. False, with `problem` saying why, when there is none or it cannot be read; the record then
// keeps its defaults.
bool ReadMissionDefinition(const Dictionary& shared, int mission, MissionData& record, std::string& problem);

// The text of the records, in their order.
std::string WriteMissionProgress(const std::vector<MissionData>& records);

struct MissionProgressReading {
  std::vector<MissionData> records;  // every member that reads well, in the parser's order
  // What could not be used, each with its place: the text as a whole (not a JSON object) or one member
  // (naming no defined mission, or a saved field missing or of another kind).
  std::vector<std::string> faults;
};

// Reads a text written by WriteMissionProgress. Each record is the mission's definition from the
// shared data with the saved fields over it and no targets left. "Dynamic" reads as no records.
MissionProgressReading ReadMissionProgress(std::string_view text, const Dictionary& shared);

}  // namespace tolvar
