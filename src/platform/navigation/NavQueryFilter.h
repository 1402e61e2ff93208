#pragma once
// What a search over the mesh pays for the ground it crosses: the length walked over each kind of
// ground (NavAreaVolume) is multiplied by that area's cost, so a figure keeps off dear ground and
// crosses it only where that is shortest. Every area costs 1 unless set.
#include <array>

#include "platform/navigation/NavGeometry.h"

namespace eng {

class NavQueryFilter {
 public:
  NavQueryFilter() { costs_.fill(1.0f); }

  // Costs below 1 are raised to 1, so that the search's distance estimate stays a lower bound.
  // Areas outside 0 .. kNavAreaLast are ignored.
  NavQueryFilter& SetAreaCost(int area, float cost);
  float AreaCost(int area) const;
  // Whether some area costs more than plain ground.
  bool Weighted() const;

  bool operator==(const NavQueryFilter& other) const { return costs_ == other.costs_; }

 private:
  std::array<float, kNavAreaCount> costs_;
};

}  // namespace eng
