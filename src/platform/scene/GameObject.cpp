/*
 * Changes a scene object's state, attaches and finds its components, and delivers messages to them
 * by method name. Changes that the engine keeps indexes or activity state for are handed on to it,
 * while the layer is simply stored here. Both ways of adding a component end in Attach, which
 * fills in the component's links before the engine sees it. Messages go through Deliver for one
 * object and DeliverToTree for a subtree, and both return how many handlers were called.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace eng {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) { engine_->Rename(*this, std::move(name)); }

void GameObject::SetTag(std::string tag) { engine_->Retag(*this, std::move(tag)); }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer out of range: " + std::to_string(layer));
  layer_ = layer;
}

// An out-of-range layer throws at this object, before any layer in the tree has changed.
void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : transform_.children()) c->gameObject().SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  // Without a real change there is no activity to refresh; a destroyed object merely stores the
  // flag.
  if (activeSelf_ == active || destroyed_) {
    activeSelf_ = active;
    return;
  }
  activeSelf_ = active;
  engine_->RefreshActivity(*this);
}

Scene* GameObject::scene() const {
  // Only the root's scene_ counts, so the walk goes up first.
  const GameObject* root = this;
  while (root->transform_.parent()) root = &root->transform_.parent()->gameObject();
  return root->scene_;
}

Component& GameObject::AddComponent(std::string_view className) {
  const ClassInfo* info = TypeRegistry::Get().Find(className);
  if (!info || !info->createComponent) {
    std::string message = "unknown component class '" + std::string(className) + "'";
    auto suggestions = TypeRegistry::Get().Suggest(className);
    if (!suggestions.empty()) {
      message += " (did you mean";
      // Two suggestions, Mover and Motor, read "(did you mean Mover, Motor?)".
      for (size_t i = 0; i < suggestions.size(); ++i) message += (i ? ", " : " ") + suggestions[i];
      message += "?)";
    }
    throw FieldError(message);
  }
  return Attach(info->createComponent(), *info);
}

// Matches derived classes too, in the order of attachment. An unknown class name gives nullptr,
// where AddComponent throws.
Component* GameObject::GetComponent(std::string_view className) const {
  const ClassInfo* wanted = TypeRegistry::Get().Find(className);
  if (!wanted) return nullptr;
  for (auto& c : components_) {
    if (!c->destroyed_ && c->info_->IsA(*wanted)) return c.get();
  }
  return nullptr;
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const ClassInfo& info) {
  if (destroyed_) throw std::logic_error("AddComponent on destroyed object '" + name_ + "'");
  // Moving the pointer into the list leaves the component itself in place, so this reference stays
  // valid.
  Component& c = *component;
  c.owner_ = this;
  c.info_ = &info;
  c.phases_ = info.phases;
  components_.push_back(std::move(component));
  engine_->RegisterComponent(c);
  engine_->IndexComponent(c);
  engine_->UpdateRunning(c);
  return c;
}

int GameObject::SendMessage(std::string_view method, const MessageArg& arg, MessageReceiver receiver) {
  std::string name(method);
  int receivers = Deliver(name, arg);
  if (receivers == 0 && receiver == MessageReceiver::Required) engine_->ReportUnanswered(*this, name);
  return receivers;
}

int GameObject::BroadcastMessage(std::string_view method, const MessageArg& arg, MessageReceiver receiver) {
  std::string name(method);
  int receivers = DeliverToTree(name, arg);
  if (receivers == 0 && receiver == MessageReceiver::Required) engine_->ReportUnanswered(*this, name);
  return receivers;
}

int GameObject::Deliver(const std::string& name, const MessageArg& arg) {
  int receivers = 0;
  // Index loop: a handler may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    auto it = c->info_->methods.find(name);
    if (it == c->info_->methods.end()) continue;
    // Counted before the call, so a handler that throws still answers the message.
    ++receivers;
    engine_->Guarded(c, name.c_str(), [&] { it->second(c->info_->fromComponent(c), arg); });
  }
  return receivers;
}

// Delivers to the object first, then depth-first to its children. The child list is copied after
// the object's own handlers ran: children they added are included, ones added later at this level
// are not.
int GameObject::DeliverToTree(const std::string& method, const MessageArg& arg) {
  int receivers = Deliver(method, arg);
  auto children = transform_.children();
  for (Transform* child : children) {
    // A handler may have freed a child at once (DestroyImmediate): only children still attached.
    auto& now = transform_.children();
    // The copied pointer may dangle, so it is only compared here and not followed until found.
    if (std::find(now.begin(), now.end(), child) != now.end())
      receivers += child->gameObject().DeliverToTree(method, arg);
  }
  return receivers;
}

}  // namespace eng
