/*
 * Keeps one cost per area and copies them into a Detour filter, where the default area goes under
 * Detour's own number.
 */
#include "platform/navigation/NavQueryFilter.h"

#include <algorithm>

#include "platform/navigation/NavMeshImpl.h"

namespace eng {

NavQueryFilter& NavQueryFilter::SetAreaCost(int area, float cost) {
  if (area < 0 || area > kNavAreaLast) return *this;
  // A NaN goes to 1 as well.
  costs_[static_cast<size_t>(area)] = cost > 1.0f ? cost : 1.0f;
  return *this;
}

float NavQueryFilter::AreaCost(int area) const {
  if (area < 0 || area > kNavAreaLast) return 1.0f;
  return costs_[static_cast<size_t>(area)];
}

bool NavQueryFilter::Weighted() const {
  return std::any_of(costs_.begin(), costs_.end(), [](float c) { return c != 1.0f; });
}

void ToDetourFilter(const NavQueryFilter& from, dtQueryFilter& to) {
  to.setIncludeFlags(kNavPolyWalkable);
  to.setExcludeFlags(0);
  // Every area is written, even at cost 1, so a reused Detour filter keeps no earlier costs.
  for (int area = 0; area <= kNavAreaLast; ++area) to.setAreaCost(ToDetourArea(area), from.AreaCost(area));
}

}  // namespace eng
