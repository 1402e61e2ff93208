/*
 * Keeps one process-wide table of layer names, where a name's index is its layer number and an
 * empty string marks an unused layer. Load and SetName write it; the look-ups search it afresh on
 * each call, so masks computed earlier don't follow later renames.
 */
#include "platform/scene/Layers.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"

namespace eng {

// Built on first use, so layer 0 has its name even when nothing was loaded.
std::array<std::string, Layers::kCount>& Layers::Table() {
  static std::array<std::string, kCount> table = [] {
    std::array<std::string, kCount> t;
    t[0] = "Default";
    return t;
  }();
  return table;
}

void Layers::Reset() {
  Table().fill("");
  Table()[0] = "Default";
}

void Layers::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) throw std::out_of_range("layer number out of range: " + std::to_string(layer));
  Table()[layer] = std::move(name);
}

void Layers::Load(const std::filesystem::path& file) {
  const std::optional<std::string> text = ReadFile(file);  // its faults name the file already
  if (!text) throw std::runtime_error(file.string() + ": cannot open the layer table");
  nlohmann::json j;
  try {
    j = ParseJsonText(*text);
  } catch (const JsonTextError& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  if (!j.is_array() || j.size() > kCount) {
    throw std::runtime_error(file.string() + ": expected a list of at most 32 layer names");
  }
  // Filled aside and assigned last, so a bad file leaves the current table as it was. A shorter
  // list leaves the remaining layers unnamed.
  std::array<std::string, kCount> t;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string()) throw std::runtime_error(file.string() + ": layer " + std::to_string(i) + " is not a name");
    t[i] = j[i].get<std::string>();
  }
  Table() = t;
}

int Layers::NameToLayer(std::string_view name) {
  // Otherwise an empty name would match the first unused layer.
  if (name.empty()) return -1;
  auto& t = Table();
  for (int i = 0; i < kCount; ++i) {
    if (t[i] == name) return i;
  }
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string none;
  if (layer < 0 || layer >= kCount) return none;
  return Table()[layer];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Layers 0 and 5 give 1 | 32 = 33. The unsigned 1 keeps the shift for layer 31 well defined.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace eng
