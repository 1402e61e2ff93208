#pragma once
// Names the gadget kinds and answers whether the hero owns one.
#include <array>
#include <string_view>

namespace tolvar {

class GadgetManager {
 public:
  GadgetManager() = delete;

  enum class GADGETS { TimeFreeze = 0, Pigeon = 1, Magnet = 2, CashForKills = 3, RapidFire = 4 };
  // The kinds gadget pick-ups hand out, in the order of GADGETS.
  static constexpr std::array<std::string_view, 5> kGadgetNames = {"TimeFreeze", "Pigeon", "Magnet", "CashForKills",
                                                                   "RapidFire"};

  static void Initialize() {}
  // True when the hero (Scripts::tolvar) carries a gadget of that kind; false with no hero.
  static bool GadgetOwned(std::string_view gadgetName);
  // Registers the gadget classes by name and answers the hero's question about the pigeon.
  static void Install();
};

}  // namespace tolvar
