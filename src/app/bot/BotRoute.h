#pragma once
// The bot's way to a goal over the navigation mesh: the corners of the straight path, planned again
// when the goal moves or every so often, and the direction to walk in now. A hero that makes no
// headway for a while is told so, to try another way round.
#include <vector>

#include "platform/base/Math.h"

namespace eng {
class NavMesh;
class NavQueryFilter;
}  // namespace eng

namespace tolvar {

class BotRoute {
 public:
  // Plans from `from` to `goal` when there is no plan, the goal moved or the plan is old; `now` is
  // the bot's clock in seconds. Without a mesh (or a path) the way is the straight line.
  void Plan(const eng::NavMesh* mesh, eng::Vector3 from, eng::Vector3 goal, double now,
            const eng::NavQueryFilter* filter = nullptr);
  // The flat unit direction towards the next corner not yet reached; zero at the goal.
  eng::Vector3 Direction(eng::Vector3 from);
  // The point `ahead` metres on along the path from the point of it nearest to `from` (the goal when
  // less is left): what a driver steers at, so that a corner passed at speed is not turned back for.
  eng::Vector3 PointAhead(eng::Vector3 from, float ahead);
  // The distance along the rest of the path.
  float Remaining(eng::Vector3 from) const;
  // True when the hero has wanted to walk for `seconds` and stayed within a metre.
  bool Stuck(eng::Vector3 from, double now, double seconds = 1.5);
  // The hero stands still by choice: no headway is expected of him from here.
  void Rest(eng::Vector3 from, double now) {
    progressAt_ = from;
    progressTime_ = now;
  }
  void Clear() { corners_.clear(); }
  // Whether a straight walk from `from` to `to` keeps to the mesh (nothing such as a building between)
  // up to the last `hole` metres, where a thing at `to` (a prop, a parked car) stands in a hole of the
  // mesh of its own.
  static bool ClearLine(const eng::NavMesh* mesh, eng::Vector3 from, eng::Vector3 to, float hole = 0);

 private:
  std::vector<eng::Vector3> corners_;
  size_t next_ = 0;
  eng::Vector3 goal_;
  double plannedAt_ = -1;
  eng::Vector3 progressAt_;
  double progressTime_ = 0;
};

}  // namespace tolvar
