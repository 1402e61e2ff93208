// Calls by name: delayed (once or repeatedly) and messages nobody answered; destruction after a delay.
#include "platform/scene/Engine.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace eng {

void Engine::ReportUnanswered(const GameObject& go, const std::string& method) {
  // The set holds method names alone, so a second object failing on the same name logs nothing.
  if (!unansweredMessages_.insert(method).second) return;
  Log::Warning("No component of '" + go.name() + "' answers the message '" + method +
               "' (is the name misspelt? a message that needs no receiver says so when sent)");
}

void Engine::Invoke(Component& target, std::string_view method, float delay, float repeatRate) {
  if (target.destroyed_) return;
  if (!target.info_->FindMethod(method)) {
    Log::Error("Trying to Invoke method: " + target.className() + "." + std::string(method) + " couldn't be called.");
    return;
  }
  // A negative delay counts as zero: at time 10 with delay -2 the call is due at 10. A repeatRate
  // of zero or less makes it a single call.
  invokes_.push_back(
      {Handle<Component>(&target), std::string(method), time_.time_ + std::max(0.0f, delay), repeatRate, false});
}

void Engine::CancelInvoke(const Component& target, std::string_view method) {
  for (auto& inv : invokes_) {
    // Entries are flagged and not erased, because a call made by RunInvokes may cancel while that
    // loop is indexing the list.
    if (inv.target.slot() == target.handleSlot() && (method.empty() || inv.method == method)) inv.cancelled = true;
  }
}

bool Engine::IsInvoking(const Component& target, std::string_view method) const {
  for (auto& inv : invokes_) {
    if (!inv.cancelled && inv.target.get() == &target && (method.empty() || inv.method == method)) return true;
  }
  return false;
}

void Engine::RunInvokes() {
  // The count is fixed first, so calls added by a running method wait for the next run.
  size_t count = invokes_.size();
  for (size_t i = 0; i < count; ++i) {
    if (invokes_[i].cancelled || time_.time_ < invokes_[i].due) continue;
    Component* c = invokes_[i].target.get();
    if (!c) {
      invokes_[i].cancelled = true;
      continue;
    }
    // The entry stays due and runs once the object is active again.
    if (!c->owner_->activeInHierarchy_) continue;
    // Copied because the called method may add an entry and so move the whole vector.
    std::string method = invokes_[i].method;
    if (invokes_[i].repeat > 0.0f) {
      // Counted from the old due time, at most one call per run: due 1.0, repeat 0.5, time 2.1
      // moves it to 1.5, and the backlog is caught up in later frames.
      invokes_[i].due += invokes_[i].repeat;
    } else {
      invokes_[i].cancelled = true;
    }
    const MessageHandler* handler = c->info_->FindMethod(method);
    Guarded(c, method.c_str(), [&] { (*handler)(c->info_->fromComponent(c), MessageArg{}); });
  }
  std::erase_if(invokes_, [](const InvokeEntry& inv) { return inv.cancelled; });
}

void Engine::Destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds <= 0.0f) return Destroy(object);
  timedDestroys_.push_back({Handle<GameObject>(&object), time_.time_ + delaySeconds});
}

void Engine::RunTimedDestroys() {
  if (timedDestroys_.empty()) return;
  for (size_t i = 0; i < timedDestroys_.size(); ++i) {
    if (time_.time_ < timedDestroys_[i].at) continue;
    if (GameObject* go = timedDestroys_[i].object.get()) Destroy(*go);
    // An unassigned handle marks the entry as done for the erase below, also when the object was
    // already gone.
    timedDestroys_[i].object.reset();
  }
  std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.object.assigned(); });
}

}  // namespace eng
