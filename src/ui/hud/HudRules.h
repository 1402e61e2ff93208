#pragma once
// The HUD's rules that depend only on names and numbers: which crosshair a weapon or vehicle shows,
// which portrait and help text a vehicle has, which touch buttons fit the hero's state, what a kill
// streak awards, and how each announcement is coloured.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace tolvar::hud {

// The notifications' palette.
namespace colours {
inline constexpr eng::Color kOrange = eng::Color::FromBytes(253, 82, 21);
inline constexpr eng::Color kGreen = eng::Color::FromBytes(0, 197, 85);
inline constexpr eng::Color kBlue = eng::Color::FromBytes(50, 100, 170);
inline constexpr eng::Color kYellow = eng::Color::FromBytes(255, 210, 84);
inline constexpr eng::Color kRed = eng::Color::FromBytes(188, 28, 28);
inline constexpr eng::Color kPink = eng::Color::FromBytes(255, 85, 213);
inline constexpr eng::Color kPurple = eng::Color::FromBytes(177, 35, 172);
inline constexpr eng::Color kWhite = eng::Color::White();
inline constexpr eng::Color kBlack = eng::Color::Black();
inline constexpr eng::Color kGrey = eng::Color::Gray();
inline constexpr eng::Color kPureRed = eng::Color::Red();
inline constexpr eng::Color kClear{1, 1, 1, 0};
}  // namespace colours

// The crosshair style ("Default", "SubMachineGun", ...) for the weapon in hand on foot or for the
// vehicle driven; empty when none is drawn.
std::string CrosshairStyle(std::string_view weapon, bool inVehicle, std::string_view vehicleName);

// The targets-atlas sprite of the portrait.
std::string PortraitName(bool inVehicle, std::string_view vehicleName);

// The targets-atlas sprite of a mission's target kind: its own when the atlas has it ("Tank"), else
// the family it belongs to ("EnemySuit" shows "Enemy").
std::string TargetIconName(std::string_view target);

// Vehicles whose controls are explained on screen.
bool HasVehicleHelp(std::string_view vehicleName);

// The streak announcements a run of kills earns, in the order they are made.
std::vector<std::string> KillStreakAwards(int kills);

// Which on-screen buttons the hero's state shows (true), hides (false) or leaves (none).
struct TouchButtonSet {
  std::optional<bool> primaryFire, secondaryFire, drift, crouch, jump, tolvarTime;
};
TouchButtonSet TouchButtonsFor(bool inVehicle, std::string_view vehicleName, bool canJump);

// How an announcement is drawn: header colour and its shadow, the description's shadow and the icon
// of the interface atlas (empty: none).
struct NotificationStyle {
  eng::Color header = colours::kWhite;
  eng::Color headerShadow = colours::kClear;
  eng::Color descriptionShadow = colours::kClear;
  std::string icon;
};
NotificationStyle NotificationStyleOf(std::string_view pickUpName);

// "$" and the amount with "," between thousands.
std::string CashText(int cash);

}  // namespace tolvar::hud
