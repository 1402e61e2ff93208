/*
 * Turns mission records into the save's text and back. Writing puts four fields of each record
 * under a member named from its mission number and swaps commas for points at the end; reading
 * swaps them back, parses, and lays those fields over a fresh copy of the mission's definition.
 * The swap can be undone only because the names, whole numbers and true or false contain neither
 * sign, so a fraction or free text must not join the saved fields. A member that cannot be used
 * becomes a fault while the others still load.
 */
#include "missions/MissionProgressText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "core/data/DataError.h"
#include "core/data/DicEntry.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/JsonText.h"

namespace tolvar {

namespace {

constexpr std::string_view kMemberPrefix = "Mission";

// The mission number of a member's name ("Mission12" → 12), or -1 when the name is not of that form.
int MissionNumberOf(std::string_view key) {
  if (key.size() <= kMemberPrefix.size() || key.substr(0, kMemberPrefix.size()) != kMemberPrefix) return -1;
  const std::string_view digits = key.substr(kMemberPrefix.size());
  int number = -1;
  // from_chars accepts a minus sign and stops at the first character that is no digit, so
  // "Mission-3" is caught by the sign check and "Mission12x" by the end check; a number too big
  // for an int comes back as an error.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || number < 0) return -1;
  return number;
}

// A saved whole number as a 32-bit int, or false when it is no whole number or too large.
bool ReadInt(const nlohmann::json& value, int& out) {
  if (!value.is_number_integer()) return false;
  const auto wide = value.get<long long>();
  // Compared while still wide: 3000000000 is refused here, where the cast below would change its
  // value.
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(wide);
  return true;
}

// The saved fields of one member into the record; the name of the first field that cannot be read, or "".
std::string ReadSavedFields(const nlohmann::json& value, MissionData& record) {
  if (!value.is_object()) return "the member is not an object";
  // Presence is checked for the whole list first, because at() below throws on a missing field.
  for (const char* field : kMissionSaveList) {
    const auto it = value.find(field);
    if (it == value.end()) return std::string("\"") + field + "\" is missing";
  }
  const auto isBool = [&](const char* field) { return value.at(field).is_boolean(); };
  if (!isBool("completed")) return "\"completed\" is not true or false";
  if (!isBool("hiddenPackage")) return "\"hiddenPackage\" is not true or false";
  int totalTime = 0;
  int totalScore = 0;
  if (!ReadInt(value.at("totalTime"), totalTime)) return "\"totalTime\" is not a whole number";
  if (!ReadInt(value.at("totalScore"), totalScore)) return "\"totalScore\" is not a whole number";
  // Assigned only after all four fields have passed, so a refused member leaves the record
  // untouched.
  record.completed = value.at("completed").get<bool>();
  record.totalTime = totalTime;
  record.totalScore = totalScore;
  record.hiddenPackage = value.at("hiddenPackage").get<bool>();
  return {};
}

}  // namespace

bool ReadMissionDefinition(const Dictionary& shared, int mission, MissionData& record, std::string& problem) {
  const std::string name = std::string(kMemberPrefix) + std::to_string(mission);
  const DicEntry* missions = shared.Find("Missions");
  if (!missions || missions->type() != EntryType::DICT) {
    problem = "the shared data has no section \"Missions\"";
    return false;
  }
  const DicEntry* definition = missions->d().Find(name);
  if (!definition) {
    problem = "Shared \"Missions\" has no \"" + name + "\"";
    return false;
  }
  if (definition->type() != EntryType::DICT) {
    problem = "Shared \"Missions\" -> " + name + " is " + ToString(definition->type()) + ", not a dictionary";
    return false;
  }
  // Parsed into a scratch record, so that a DataError halfway through leaves the caller's record
  // as it was.
  MissionData read;
  try {
    GenericFunctionsScript::ParseDictionaryToClass(definition->d(), read);
  } catch (const DataError& e) {
    problem = "Shared \"Missions\" -> " + name + ": " + e.what();
    return false;
  }
  record = std::move(read);
  return true;
}

std::string WriteMissionProgress(const std::vector<MissionData>& records) {
  // ordered_json keeps the order of insertion, where plain json sorts by name. Two records with
  // the same mission number share one member, and the later one's values stand.
  nlohmann::ordered_json progress = nlohmann::ordered_json::object();
  for (const MissionData& record : records) {
    nlohmann::ordered_json member = nlohmann::ordered_json::object();
    member["completed"] = record.completed;
    member["totalTime"] = record.totalTime;
    member["totalScore"] = record.totalScore;
    member["hiddenPackage"] = record.hiddenPackage;
    progress[std::string(kMemberPrefix) + std::to_string(record.mission)] = std::move(member);
  }
  std::string text = progress.dump();
  // A single record of mission 3 ends up as
  // {"Mission3":{"completed":true."totalTime":95."totalScore":1200."hiddenPackage":false}}.
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

MissionProgressReading ReadMissionProgress(std::string_view text, const Dictionary& shared) {
  MissionProgressReading reading;
  if (text == "Dynamic") return reading;
  std::string json(text);
  std::replace(json.begin(), json.end(), '.', ',');
  nlohmann::json parsed;
  try {
    parsed = eng::ParseJsonText(json);
  } catch (const eng::JsonTextError& e) {
    reading.faults.push_back(std::string("the text is not JSON (") + e.what() + ")");
    return reading;
  }
  // items() would also walk an array, handing out its indexes as keys, so anything but an object
  // stops here.
  if (!parsed.is_object()) {
    reading.faults.push_back("the text is not a JSON object");
    return reading;
  }
  std::set<int> seen;
  for (const auto& [key, value] : parsed.items()) {
    const int number = MissionNumberOf(key);
    if (number < 0) {
      reading.faults.push_back("member \"" + key + "\" is not \"Mission\" and a number");
      continue;
    }
    MissionData record;
    std::string problem;
    if (!ReadMissionDefinition(shared, number, record, problem)) {
      reading.faults.push_back("member \"" + key + "\" names no mission the game defines (" + problem + ")");
      continue;
    }
    // Differently written names can mean one mission: "Mission1" and "Mission01" both give 1, and
    // the first in name order claims the number.
    if (!seen.insert(number).second) {
      reading.faults.push_back("member \"" + key + "\" repeats mission " + std::to_string(number));
      continue;
    }
    // The number comes from the member's name, whatever the definition holds, since
    // WriteMissionProgress builds the name from this field again.
    record.mission = number;
    record.targetsLeft = 0;
    problem = ReadSavedFields(value, record);
    if (!problem.empty()) {
      reading.faults.push_back("member \"" + key + "\": " + problem);
      continue;
    }
    reading.records.push_back(std::move(record));
  }
  return reading;
}

}  // namespace tolvar
