#pragma once
// The event of a widget (a button's click, a slider's change) with two listener lists: persistent
// calls that come from the scene file (a target object, a method name and an optional argument) and
// run-time listeners added by code. RemoveAllListeners clears only the run-time list, so code that
// rewires a button never loses what the scene bound to it. Persistent calls run first.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/TypeRegistry.h"

namespace eng {

class GameObject;

// A call bound in a scene: `method` is "Class.Method" (that component of the target) or "Method"
// (every component of the target that has it). The argument passed is, in this order of preference:
// `objectArgument` (to methods registered with RegisterObjectMethod), `argument` when not empty, the
// event's own value (a slider's value), or nothing.
struct PersistentCall {
  Handle<GameObject> target;
  std::string method;
  std::string argument;
  Handle<GameObject> objectArgument;
};

// A method that takes an object, for persistent calls with an object argument.
using ObjectMethod = std::function<void(Component&, GameObject*)>;
void RegisterObjectMethod(const std::string& className, const std::string& method, ObjectMethod fn);
template <class T>
void RegisterObjectMethod(const std::string& className, const std::string& method, void (T::*fn)(GameObject*)) {
  RegisterObjectMethod(className, method, [fn](Component& c, GameObject* arg) { (static_cast<T&>(c).*fn)(arg); });
}

// Runs the persistent calls; a missing target or method is logged with `owner`'s name.
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const MessageArg& value, const std::string& owner);

// Where a widget keeps its persistent calls: four parallel lists that are fields of the widget, so
// scene files set them and clones copy them.
struct PersistentCallLists {
  std::vector<Handle<GameObject>>* targets = nullptr;
  std::vector<std::string>* methods = nullptr;
  std::vector<std::string>* arguments = nullptr;
  std::vector<Handle<GameObject>>* objects = nullptr;

  int size() const { return methods ? static_cast<int>(methods->size()) : 0; }
  PersistentCall Get(int i) const;
  void Add(const PersistentCall& call);
  void Clear();
  std::vector<PersistentCall> All() const;
};

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  explicit UiEvent(PersistentCallLists persistent) : persistent_(persistent) {}
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  // Run-time listeners. Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  // Clears the run-time listeners only.
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // Persistent calls (normally from the scene file).
  int persistentCount() const { return persistent_.size(); }
  PersistentCall GetPersistentCall(int i) const { return persistent_.Get(i); }
  void AddPersistentCall(const PersistentCall& call) { persistent_.Add(call); }
  void RemovePersistentCalls() { persistent_.Clear(); }

  // `owner` names the widget in messages about broken calls.
  void Invoke(const std::string& owner, Args... args) {
    MessageArg value;
    if constexpr (sizeof...(Args) == 1) value = MessageArg(args...);
    if (persistent_.size() > 0) InvokePersistentCalls(persistent_.All(), value, owner);
    // A listener may add or remove listeners: run over a copy.
    std::vector<Entry> now = listeners_;
    for (auto& e : now) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  PersistentCallLists persistent_;
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace eng
