// The engine sound's five-gear box.
#include <gtest/gtest.h>

#include "vehicles/cars/CarSound.h"

namespace tolvar {
namespace {

TEST(CarSoundTest, GearsShiftUpUnderThrottleAndDownAsTheCarSlows) {
  struct Case {
    float gear, share;
    bool throttle;
    float next;
  } cases[] = {
      {1, 0, true, 1},     {1, 0.1f, true, 1},    // within first gear
      {1, 0.25f, true, 2}, {1, 0.25f, false, 1},  // past its top: up only under throttle
      {1, 0.9f, true, 2},                         // one gear at a time
      {4, 0.85f, true, 5}, {5, 1.2f, true, 5},    // five at most
      {3, 0.5f, false, 3}, {3, 0.45f, true, 3},   // within third gear
      {3, 0.3f, false, 2}, {3, 0.3f, true, 2},    // below second's top: down, throttle or not
      {2, 0.1f, true, 1},  {2, 0.25f, false, 2}, {5, 0.7f, false, 4}, {5, 0.85f, false, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CarSound::NextGear(c.gear, c.share, c.throttle), c.next)
        << "gear " << c.gear << " share " << c.share << " throttle " << c.throttle;
  }
}

}  // namespace
}  // namespace tolvar
