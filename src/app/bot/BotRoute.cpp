/*
 * Turns a goal into a list of corners and answers from it where to head next. Plan can be called
 * every frame, since a plan that is still good is kept. Direction and PointAhead move the same
 * next_ index forward, and Remaining measures from it. Stuck ages the plan, so the next Plan call
 * makes a new one.
 */
#include "app/bot/BotRoute.h"

#include "platform/navigation/NavMesh.h"

#include <algorithm>

namespace tolvar {

namespace {

constexpr float kReached = 0.8f;       // a corner this near (flat) is passed
constexpr float kGoalMoved = 2.0f;     // a goal that moved this far is planned for again
constexpr double kPlanLifetime = 1.0;  // seconds a plan is followed before it is made again

eng::Vector3 Flat(eng::Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace

void BotRoute::Plan(const eng::NavMesh* mesh, eng::Vector3 from, eng::Vector3 goal, double now,
                    const eng::NavQueryFilter* filter) {
  // The goal is compared with the one planned for, not the last one passed in, so slow drift adds
  // up: at 0.5 m a call, the fourth call plans again.
  const bool fresh =
      !corners_.empty() && eng::Vector3::Distance(goal, goal_) < kGoalMoved && now - plannedAt_ < kPlanLifetime;
  if (fresh) return;
  goal_ = goal;
  plannedAt_ = now;
  corners_.clear();
  next_ = 0;
  if (mesh) {
    eng::NavPathStatus status = mesh->FindPath(from, goal, corners_, filter);
    if (status == eng::NavPathStatus::Invalid) corners_.clear();
  }
  if (corners_.empty()) corners_ = {from, goal};
  // Corner 0 is the start; PointAhead also reads the corner before next_, so it must be at least
  // 1.
  next_ = 1;
}

eng::Vector3 BotRoute::Direction(eng::Vector3 from) {
  while (next_ < corners_.size() && Flat(corners_[next_] - from).Magnitude() < kReached) ++next_;
  if (next_ >= corners_.size()) return {};
  return Flat(corners_[next_] - from).Normalized();
}

eng::Vector3 BotRoute::PointAhead(eng::Vector3 from, float ahead) {
  if (corners_.empty()) return from;
  // Move on to a later leg while it passes nearer than the present one.
  auto nearestOn = [&](size_t leg, float* along) {
    const eng::Vector3 a = Flat(corners_[leg - 1]), b = Flat(corners_[leg]);
    const eng::Vector3 ab = b - a;
    const float length = ab.Magnitude();
    // Share of the leg walked, by projection: 3 m along a 10 m leg gives 30 / 100 = 0.3. A leg
    // without length counts as done.
    float t = length > 1e-4f ? eng::Vector3::Dot(Flat(from) - a, ab) / (length * length) : 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    if (along) *along = t * length;
    return (a + ab * t - Flat(from)).Magnitude();
  };
  if (next_ < 1) next_ = 1;
  while (next_ + 1 < corners_.size() && nearestOn(next_ + 1, nullptr) <= nearestOn(next_, nullptr)) ++next_;
  float along = 0;
  if (next_ >= corners_.size()) return corners_.back();
  nearestOn(next_, &along);
  // Measured from the leg's start: 3 m along a 5 m leg with 6 m ahead leaves 9, which ends 4 m
  // into the next leg.
  float left = ahead + along;
  for (size_t leg = next_; leg < corners_.size(); ++leg) {
    const eng::Vector3 a = corners_[leg - 1], b = corners_[leg];
    const float length = Flat(b - a).Magnitude();
    if (left <= length && length > 1e-4f) return a + (b - a) * (left / length);
    left -= length;
  }
  return corners_.back();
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
  // Restarting the timer gives a hero who stays put another full wait before the next true.
  progressTime_ = now;
  plannedAt_ = -1;  // plan again from here
  return true;
}

bool BotRoute::ClearLine(const eng::NavMesh* mesh, eng::Vector3 from, eng::Vector3 to, float hole) {
  if (!mesh) return true;
  eng::NavRaycastHit hit;
  if (!mesh->Raycast(from, to, &hit)) return true;
  // With a 10 m walk and a hole of 2, an edge hit at 8.5 m still passes and one at 7 m does not.
  return hit.distance >= Flat(to - from).Magnitude() - hole;
}

}  // namespace tolvar
