/*
 * Stores and runs the calls a scene binds to a widget's event. PersistentCallLists turns the
 * widget's parallel lists into PersistentCall values, and InvokePersistentCalls finds the matching
 * components on each target. Calls with an object argument go through a shared table filled by
 * RegisterObjectMethod; the others use the component's class information.
 */
#include "platform/ui/UiEvent.h"

#include <map>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {
// Built on first use, so registration works even from another file's static initialiser.
std::map<std::string, ObjectMethod>& ObjectMethods() {
  static std::map<std::string, ObjectMethod> methods;
  return methods;
}
}  // namespace

// The method list sets the count. An index outside it gives an empty call, and a missing or
// shorter sibling list gives a default value for its part.
PersistentCall PersistentCallLists::Get(int i) const {
  PersistentCall c;
  if (i < 0 || i >= size()) return c;
  auto at = [i](const auto* v) {
    return v && i < static_cast<int>(v->size()) ? (*v)[static_cast<size_t>(i)]
                                                : typename std::remove_pointer_t<decltype(v)>::value_type{};
  };
  c.method = (*methods)[static_cast<size_t>(i)];
  c.target = at(targets);
  c.argument = at(arguments);
  c.objectArgument = at(objects);
  return c;
}

void PersistentCallLists::Add(const PersistentCall& call) {
  if (!methods) return;
  size_t n = methods->size();
  // Lists from a scene file may be shorter than the method list: pad them first.
  targets->resize(n);
  // resize also cuts a longer list to n, so the four pushes below land on the same index.
  arguments->resize(n);
  objects->resize(n);
  methods->push_back(call.method);
  targets->push_back(call.target);
  arguments->push_back(call.argument);
  objects->push_back(call.objectArgument);
}

void PersistentCallLists::Clear() {
  if (!methods) return;
  targets->clear();
  methods->clear();
  arguments->clear();
  objects->clear();
}

std::vector<PersistentCall> PersistentCallLists::All() const {
  std::vector<PersistentCall> out;
  for (int i = 0; i < size(); ++i) out.push_back(Get(i));
  return out;
}

void RegisterObjectMethod(const std::string& className, const std::string& method, ObjectMethod fn) {
  // Registering the same class and method again replaces the earlier function.
  ObjectMethods()[className + "." + method] = std::move(fn);
}

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const MessageArg& value,
                           const std::string& owner) {
  for (const PersistentCall& call : calls) {
    GameObject* target = call.target.get();
    if (!target) {
      if (call.target.assigned()) continue;  // destroyed since: nothing to call
      Log::Warning("[" + owner + "] event call '" + call.method + "' has no target");
      continue;
    }
    std::string className, method = call.method;
    // Splits at the last dot: "A.B.Run" gives class "A.B" and method "Run".
    if (size_t dot = method.rfind('.'); dot != std::string::npos) {
      className = method.substr(0, dot);
      method = method.substr(dot + 1);
    }
    MessageArg arg = value;
    if (!call.argument.empty()) arg = call.argument;
    int reached = 0;
    // Over a copy: a handler may add components.
    std::vector<Component*> components;
    for (auto& c : target->components()) components.push_back(c.get());
    for (Component* c : components) {
      // Tested at each turn, because an earlier handler in this loop may have destroyed the
      // component.
      if (c->destroyed()) continue;
      if (!className.empty() && c->className() != className) continue;
      // An assigned object argument uses the table alone, with no fall back to FindMethod. The key
      // is the component's own class name, so a method registered under a base class name is not
      // found here. If the object has since been destroyed, the method receives null.
      if (call.objectArgument.assigned()) {
        auto it = ObjectMethods().find(c->className() + "." + method);
        if (it == ObjectMethods().end()) continue;
        target->engine().Guarded(c, method.c_str(), [&] { it->second(*c, call.objectArgument.get()); });
        ++reached;
        continue;
      }
      const MessageHandler* handler = c->classInfo().FindMethod(method);
      if (!handler) continue;
      target->engine().Guarded(c, method.c_str(), [&] { (*handler)(c->classInfo().fromComponent(c), arg); });
      ++reached;
    }
    if (reached == 0) {
      Log::Warning("[" + owner + "] event call '" + call.method + "': no component of '" + target->name() +
                   "' has that method");
    }
  }
}

}  // namespace eng
