// Reading and writing the game's data texts, on a generated text of about 1 MB shaped like the shared
// content data (blocks of characters and weapons with numbers, names, lists and inline dictionaries),
// beside nlohmann-json parsing the same content written as JSON.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/data/DataTools.h"
#include "core/data/DicEntry.h"
#include "core/data/TextLoader.h"

namespace {

using namespace tolvar;

// The fixed seed gives the same text on each run of one build, so timings can be compared. Another
// standard library may give other numbers, as the distributions' algorithms are left to the
// implementation.
std::string MakeDataText(std::size_t targetBytes) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> small(0, 500);
  std::uniform_real_distribution<float> real(-100.0f, 100.0f);
  const char* names[] = {"Soldier", "Big Car", "Rocket Launcher", "Civilian Woman", "Heavy Tank", "Street Lamp"};
  std::string text = "// generated data\r\nVersionNumber v1.1\r\nCash 1500\r\n\r\n";
  char buffer[64];
  // The buffer is shared by the calls, but each result is copied into a string before the next
  // call, so several calls can stand in one expression. The longest value, -100.000, takes 8
  // characters of the 64.
  auto number = [&](float value) {
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    return std::string(buffer);
  };
  // The size is tested only between blocks, so the last block is closed by its _End line and the
  // text overshoots the target by less than one block. A target no larger than the header gives
  // the header alone.
  for (int block = 0; text.size() < targetBytes; ++block) {
    text += "Set" + std::to_string(block) + "_Begin\r\n";
    for (int item = 0; item < 8; ++item) {
      const std::string k = "Item" + std::to_string(item);
      text += "  " + k + "Health " + std::to_string(small(random)) + "\r\n";
      text += "  " + k + "Speed " + number(real(random)) + " // metres per second\r\n";
      // The 6 must match the number of names: a draw of 500 gives 500 % 6 = 2, so item 3 would
      // read "Item3Name Rocket Launcher 3".
      text += "  " + k + "Name " + names[small(random) % 6] + " " + std::to_string(item) + "\r\n";
      text += "  " + k + "Guns [Pistol, Rifle, Grenade, " + std::to_string(small(random)) + "]\r\n";
      text += "  " + k + "Spawn [#x: " + number(real(random)) + ", #y: " + number(real(random)) +
              ", #z: " + number(real(random)) + "]\r\n";
      text += "  " + k + "Setup [#Enabled: true, #Count: " + std::to_string(small(random)) +
              ", #Colour: [#r: 0.5, #g: 0.25, #b: 1.0], #Path: [1, 2, 3]]\r\n";
    }
    text += "Set" + std::to_string(block) + "_End\r\n\r\n";
  }
  return text;
}

// Lists and dictionaries are converted by recursion, as deep as the entry is nested. An object
// here sorts its keys, so the dictionary's own order is not carried over.
nlohmann::json ToPlainJson(const DicEntry& entry) {
  switch (entry.type()) {
    case EntryType::BOOL: return entry.b();
    case EntryType::INT: return entry.i();
    case EntryType::FLOAT: return entry.f();
    case EntryType::STRING: return entry.s();
    case EntryType::LIST: {
      nlohmann::json array = nlohmann::json::array();
      for (const DicEntry& element : entry.l()) array.push_back(ToPlainJson(element));
      return array;
    }
    case EntryType::DICT: {
      nlohmann::json object = nlohmann::json::object();
      for (const auto& [key, value] : entry.d()) object[key] = ToPlainJson(value);
      return object;
    }
  }
  // Reached only by a type outside the cases above; it becomes a JSON null.
  return nullptr;
}

// The text is filled by its initializer before the constructor's body loads it. The JSON is made
// from the loaded dictionary, so both parsers work on the same content.
struct Fixture {
  std::string text = MakeDataText(1 << 20);
  Dictionary dictionary;
  std::vector<std::string> names;
  std::string json;
  Fixture() {
    TextLoader::LoadText(text, dictionary);
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : dictionary) {
      // Kept in the dictionary's iteration order, for SaveText to be given along with it.
      names.push_back(key);
      object[key] = ToPlainJson(value);
    }
    json = object.dump();
  }
};

// Built once, on the first call, and shared read-only by the benchmarks after that.
const Fixture& Data() {
  static const Fixture fixture;
  return fixture;
}

void BM_LoadText(benchmark::State& state) {
  // Taken before the loop, so that building the fixture stays out of the timing.
  const std::string& text = Data().text;
  for (auto _ : state) {
    // A new dictionary each time, so every load starts from empty; its destruction is timed too.
    Dictionary dictionary;
    TextLoader::LoadText(text, dictionary);
    benchmark::DoNotOptimize(dictionary);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_SaveText(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = TextLoader::SaveText(Data().dictionary, Data().names);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);

// `data dump` of a flat text of N keys: the time per key stays the same as N grows.
void BM_DumpAsJson(benchmark::State& state) {
  Dictionary dictionary;
  for (std::int64_t n = 0; n < state.range(0); ++n)
    dictionary.Set("Key" + std::to_string(n), DicEntry(static_cast<std::int32_t>(n)));
  for (auto _ : state) {
    std::string out = DumpAsJson(dictionary);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Each size is four times the last: linear work takes about 4 times as long per step, quadratic
// work about 16 times.
BENCHMARK(BM_DumpAsJson)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

void BM_NlohmannJsonParse(benchmark::State& state) {
  const std::string& json = Data().json;
  for (auto _ : state) {
    nlohmann::json parsed = nlohmann::json::parse(json);
    benchmark::DoNotOptimize(parsed);
  }
  // Bytes per second count JSON bytes, not those of the data text; to compare the formats on equal
  // content, use the time per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
  state.counters["json_bytes"] = static_cast<double>(json.size());
}
BENCHMARK(BM_NlohmannJsonParse)->Unit(benchmark::kMillisecond);

// The ordered variant keeps keys in the order they are read and looks them up by linear search, so
// objects with many keys cost it more.
void BM_NlohmannOrderedJsonParse(benchmark::State& state) {
  const std::string& json = Data().json;
  for (auto _ : state) {
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_NlohmannOrderedJsonParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
