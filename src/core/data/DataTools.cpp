#include "core/data/DataTools.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/data/TextLoader.h"

namespace tolvar {
namespace {

using Json = nlohmann::ordered_json;

// The double nearest to the float's shortest decimal form, so that the JSON text shows "0.1" and not
// "0.10000000149011612", and still reads back as the same float.
double JsonFloat(float value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double result = value;
  std::from_chars(buffer, written.ptr, result);
  return result;
}

Json ToJson(const DicEntry& entry);

Json ToJson(const Dictionary& dictionary) {
  Json object = Json::object();
  // Appended to the object's storage directly: its operator[] searches the keys in order, which made a
  // large dictionary cost the square of its size. The dictionary's keys are already unique.
  auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
  members.reserve(dictionary.Size());
  for (const auto& [key, value] : dictionary) members.emplace_back(key, ToJson(value));
  return object;
}

Json ToJson(const DicEntry& entry) {
  Json result = Json::object();
  switch (entry.type()) {
    case EntryType::BOOL: result["BOOL"] = entry.b(); break;
    case EntryType::INT: result["INT"] = entry.i(); break;
    case EntryType::FLOAT:
      if (std::isfinite(entry.f())) {
        result["FLOAT"] = JsonFloat(entry.f());
      } else {
        result["FLOAT"] = nullptr;
      }
      break;
    case EntryType::STRING: result["STRING"] = entry.s(); break;
    case EntryType::LIST: {
      Json array = Json::array();
      for (const DicEntry& element : entry.l()) array.push_back(ToJson(element));
      result["LIST"] = std::move(array);
      break;
    }
    case EntryType::DICT: result["DICT"] = ToJson(entry.d()); break;
    default: throw DataError("Cannot show an entry that has no kind");
  }
  return result;
}

}  // namespace

std::string DumpAsJson(const Dictionary& dictionary) {
  // Data texts are meant to be UTF-8; a stray byte is shown as U+FFFD rather than failing the dump.
  return ToJson(dictionary).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ResaveText(const Dictionary& dictionary) {
  std::vector<std::string> names;
  names.reserve(dictionary.Size());
  for (const auto& [key, value] : dictionary) names.push_back(key);
  return TextLoader::SaveText(dictionary, names);
}

std::string DescribeDataError(std::string_view fileName, const DataError& error) {
  std::string text(fileName);
  if (error.Line() > 0) text += ", line " + std::to_string(error.Line());
  text += ": ";
  text += error.what();
  return text;
}

}  // namespace tolvar
