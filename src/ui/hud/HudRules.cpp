/*
 * Answers the HUD's questions from the arguments alone: each function compares names or a kill
 * count with fixed lists and returns what to show. Nothing is stored between calls, so they can be
 * called in any order. Names are compared exactly and with case, except for portraits and target
 * icons, which look for a family word anywhere in the name. An unknown name is no error: it gets
 * an empty string, the name itself or a default set.
 */
#include "ui/hud/HudRules.h"

#include <array>

#include "core/utilities/GenericFunctionsScript.h"

namespace tolvar::hud {

namespace {

template <size_t N>
bool In(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

constexpr std::array<std::string_view, 7> kMiniGunVehicles = {
    "Tank", "Turret", "MissileTurret", "MammothTank", "Helicopter", "Apache", "F22"};
// The same seven names as kMiniGunVehicles in another order. The lists are read separately, so a
// new vehicle that needs both a crosshair and a help text goes into both, and the array size has
// to grow with it.
constexpr std::array<std::string_view, 7> kHelpVehicles = {"Tank",        "F22",           "Turret", "Helicopter",
                                                           "MammothTank", "MissileTurret", "Apache"};

}  // namespace

std::string CrosshairStyle(std::string_view weapon, bool inVehicle, std::string_view vehicleName) {
  // While driving, the weapon in hand is ignored: a vehicle outside the list draws no crosshair
  // even when the hero holds an AK47.
  if (inVehicle) return In(kMiniGunVehicles, vehicleName) ? "MiniGun" : "";
  if (weapon == "DesertEagle" || weapon == "Magnum") return "Default";
  if (weapon == "AK47") return "SubMachineGun";
  if (weapon == "Remington") return "Shotgun";
  if (weapon == "Rpg") return "RocketLauncher";
  return "";
}

std::string PortraitName(bool inVehicle, std::string_view vehicleName) {
  if (!inVehicle) return "Tolvar";
  if (vehicleName.find("Traffic") != std::string_view::npos) return "Traffic";
  return std::string(vehicleName);
}

std::string TargetIconName(std::string_view target) {
  // The order of this list decides, not the position in the name: a name holding both "Enemy" and
  // "Building" gives "Enemy".
  for (std::string_view family : {"Enemy", "Traffic", "Building"}) {
    if (target.find(family) != std::string_view::npos) return std::string(family);
  }
  return std::string(target);
}

bool HasVehicleHelp(std::string_view vehicleName) { return In(kHelpVehicles, vehicleName); }

std::vector<std::string> KillStreakAwards(int kills) {
  switch (kills) {
    case 0: return {};
    case 1: return {"OneKill"};
    case 2: return {"DoubleKill"};
    case 3: return {"TripleKill"};
    default: break;
  }
  // Reached from 4 kills up, and the awards add up: 4 kills give only "MultiKill", 10 add
  // "UltraKill", and 25 give all three.
  std::vector<std::string> awards = {"MultiKill"};
  if (kills > 9) awards.push_back("UltraKill");
  if (kills > 24) awards.push_back("GodLikeKill");
  return awards;
}

TouchButtonSet TouchButtonsFor(bool inVehicle, std::string_view vehicleName, bool canJump) {
  // The values follow the field order of TouchButtonSet: primaryFire, secondaryFire, drift,
  // crouch, jump, tolvarTime.
  if (!inVehicle) return {false, false, false, false, canJump, true};
  if (vehicleName == "MammothTank") return {true, true, std::nullopt, false, false, false};
  if (vehicleName == "Tank" || vehicleName == "Turret" || vehicleName == "MissileTurret")
    return {true, std::nullopt, std::nullopt, false, false, false};
  if (vehicleName == "F22" || vehicleName == "Apache") return {true, true, std::nullopt, true, true, false};
  if (vehicleName == "Helicopter") return {true, std::nullopt, std::nullopt, true, true, false};
  // Any other vehicle shows the drift button and leaves both fire buttons as they were.
  return {std::nullopt, std::nullopt, true, false, false, false};
}

NotificationStyle NotificationStyleOf(std::string_view name) {
  using namespace colours;
  constexpr std::array<std::string_view, 6> gadgets = {"Gadget", "TimeFreeze", "CashForKills",
                                                       "Magnet", "RapidFire",  "Pigeon"};
  constexpr std::array<std::string_view, 5> weapons = {"AK47", "DesertEagle", "Remington", "Rpg", "Weapon"};
  constexpr std::array<std::string_view, 4> cash = {"CashSmall", "CashMedium", "CashBig", "CashBriefcase"};
  NotificationStyle s;
  if (name == "DoubleKill") {
    s = {kWhite, kGrey, kClear, "DoubleKill"};
  } else if (name == "TripleKill") {
    s = {kOrange, kRed, kClear, "TripleKill"};
  } else if (name == "MultiKill") {
    s = {kRed, kPink, kClear, "MultiKill"};
  } else if (name == "UltraKill") {
    s = {kPink, kPurple, kClear, "UltraKill"};
  } else if (name == "GodLikeKill") {
    s = {kPurple, kBlack, kClear, "GodLikeKill"};
  } else if (name == "Headshot") {
    s = {kBlack, kRed, kBlack, ""};
  } else if (name == "GadgetBulletTime" || name == "GadgetBonus" || In(gadgets, name)) {
    s = {kOrange, kYellow, kClear, ""};
  } else if (In(weapons, name)) {
    s = {kBlue, kWhite, kClear, ""};
  } else if (name == "Explosive" || name == "HealthSmall" || name == "HealthBig") {
    s = {kRed, kBlack, kClear, ""};
  } else if (In(cash, name)) {
    s = {kGreen, kBlack, kClear, ""};
  } else if (name == "Silver") {
    s = {kGrey, kWhite, kClear, ""};
  } else if (name == "Gold") {
    s = {kYellow, kWhite, kClear, ""};
  } else if (name == "Ruby") {
    s = {kPureRed, kRed, kClear, ""};
  } else if (name == "Diamond") {
    s = {kBlue, kWhite, kClear, ""};
  } else if (name == "ColdOne") {
    s = {kGreen, kWhite, kClear, ""};
  } else if (name == "HiddenPackage") {
    s = {kYellow, kPurple, kBlack, ""};
  }
  // A name that no branch matched keeps the struct's defaults: a white header, clear shadows and
  // no icon.
  return s;
}

std::string CashText(int cash) { return "$" + GenericFunctionsScript::AddSeparatorInInt(cash, ","); }

}  // namespace tolvar::hud
