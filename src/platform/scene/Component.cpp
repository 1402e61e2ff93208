/*
 * Forwards a component's requests to its owning object and, through that, to the engine, which
 * does the work for routines and delayed calls. owner_ starts null and is dereferenced unchecked,
 * so it must be set before any of these calls.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool enabled) {
  // Setting the same value again stops here, so the engine hears only of real changes.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Once destroyed, only the flag changes.
  if (!destroyed_) engine().UpdateRunning(*this);
}

RoutineId Component::StartRoutine(Routine routine) { return engine().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { engine().StopRoutine(*this, id); }
void Component::StopAllRoutines() { engine().StopRoutines(*this); }

void Component::Invoke(std::string_view method, float delay, float repeatRate) {
  engine().Invoke(*this, method, delay, repeatRate);
}
void Component::CancelInvoke(std::string_view method) { engine().CancelInvoke(*this, method); }
bool Component::IsInvoking(std::string_view method) const { return engine().IsInvoking(*this, method); }

void Component::SendMessage(std::string_view method, const MessageArg& arg, MessageReceiver receiver) const {
  owner_->SendMessage(method, arg, receiver);
}

}  // namespace eng
