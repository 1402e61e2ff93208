#include "app/bot/BotRoute.h"

#include "platform/navigation/NavMesh.h"

namespace tolvar {

namespace {

constexpr float kReached = 0.8f;       // a corner this near (flat) is passed
constexpr float kGoalMoved = 2.0f;     // a goal that moved this far is planned for again
constexpr double kPlanLifetime = 1.0;  // seconds a plan is followed before it is made again

eng::Vector3 Flat(eng::Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace

void BotRoute::Plan(const eng::NavMesh* mesh, eng::Vector3 from, eng::Vector3 goal, double now) {
  const bool fresh =
      !corners_.empty() && eng::Vector3::Distance(goal, goal_) < kGoalMoved && now - plannedAt_ < kPlanLifetime;
  if (fresh) return;
  goal_ = goal;
  plannedAt_ = now;
  corners_.clear();
  next_ = 0;
  if (mesh) {
    eng::NavPathStatus status = mesh->FindPath(from, goal, corners_);
    if (status == eng::NavPathStatus::Invalid) corners_.clear();
  }
  if (corners_.empty()) corners_ = {from, goal};
  next_ = 1;
}

eng::Vector3 BotRoute::Direction(eng::Vector3 from) {
  while (next_ < corners_.size() && Flat(corners_[next_] - from).Magnitude() < kReached) ++next_;
  if (next_ >= corners_.size()) return {};
  return Flat(corners_[next_] - from).Normalized();
}

float BotRoute::Remaining(eng::Vector3 from) const {
  if (next_ >= corners_.size()) return 0;
  float length = Flat(corners_[next_] - from).Magnitude();
  for (size_t i = next_ + 1; i < corners_.size(); ++i) length += Flat(corners_[i] - corners_[i - 1]).Magnitude();
  return length;
}

bool BotRoute::Stuck(eng::Vector3 from, double now, double seconds) {
  if (Flat(from - progressAt_).Magnitude() > 1.0f) {
    progressAt_ = from;
    progressTime_ = now;
    return false;
  }
  if (now - progressTime_ < seconds) return false;
  progressTime_ = now;
  plannedAt_ = -1;  // plan again from here
  return true;
}

bool BotRoute::ClearLine(const eng::NavMesh* mesh, eng::Vector3 from, eng::Vector3 to, float hole) {
  if (!mesh) return true;
  eng::NavRaycastHit hit;
  if (!mesh->Raycast(from, to, &hit)) return true;
  return hit.distance >= Flat(to - from).Magnitude() - hole;
}

}  // namespace tolvar
