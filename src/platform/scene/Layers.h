#pragma once
// The 32 named layers of the game, read from a data file ("Settings/Layers.json": a list of up to 32
// names, empty strings for unused layers). Game code looks layers up by name.
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

class Layers {
 public:
  static constexpr int kCount = 32;
  // Replaces the table from a JSON file; throws std::runtime_error naming the file on bad content.
  static void Load(const std::filesystem::path& file);
  static void SetName(int layer, std::string name);
  static void Reset();  // only "Default" on layer 0
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  // Bit mask of the named layers; unknown names add nothing.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);

  // A layer table fixed when the game is built, so that masks can be constants.
  using NameTable = std::array<std::string_view, kCount>;
  // Bit mask of the named layers of a fixed table. A name the table lacks is an error: it stops the
  // build when the mask is a constant, and throws std::invalid_argument otherwise.
  static constexpr uint32_t MaskOf(const NameTable& table, std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
      int layer = 0;
      while (layer < kCount && (name.empty() || table[layer] != name)) ++layer;
      if (layer == kCount) throw std::invalid_argument("no layer is named " + std::string(name));
      mask |= 1u << layer;
    }
    return mask;
  }

 private:
  static std::array<std::string, kCount>& Table();
};

}  // namespace eng
