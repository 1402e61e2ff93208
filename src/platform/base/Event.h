#pragma once
// News of one kind for whoever subscribed. Subscribe returns a Subscription; the subscriber hears the
// news until that subscription is reset or destroyed. Either may outlive the other: a subscription whose
// event is gone is simply inert. A subscriber added while the news is being told hears only later news;
// one removed meanwhile hears nothing more. A subscriber that throws is logged, and the others still hear.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
class SubscriberList {
 public:
  virtual ~SubscriberList() = default;
  virtual void Remove(uint64_t id) = 0;
};
// Logs an exception thrown by a subscriber of the named event.
void LogSubscriberError(const std::string& event, const char* what);
}  // namespace detail

class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      list_ = std::move(other.list_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Stops hearing the news.
  void Reset() {
    if (auto list = list_.lock()) list->Remove(id_);
    list_.reset();
    id_ = 0;
  }
  // Whether this still hears the news (false once reset, or once its event is gone).
  bool active() const { return id_ != 0 && !list_.expired(); }

 private:
  template <class...>
  friend class Event;
  Subscription(std::weak_ptr<detail::SubscriberList> list, uint64_t id) : list_(std::move(list)), id_(id) {}
  std::weak_ptr<detail::SubscriberList> list_;
  uint64_t id_ = 0;
};

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  // The name goes into the log with an exception a subscriber throws.
  explicit Event(std::string name) : list_(std::make_shared<List>()), name_(std::move(name)) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Subscribe(Callback callback) {
    uint64_t id = list_->nextId++;
    list_->entries.push_back({id, std::move(callback)});
    return Subscription(list_, id);
  }

  void Emit(Args... args) {
    // Keeps the list alive even if a subscriber makes the event go away.
    std::shared_ptr<List> list = list_;
    size_t count = list->entries.size();
    ++list->emitting;
    for (size_t i = 0; i < count; ++i) {
      if (!list->entries[i].callback) continue;
      // A copy: the subscriber may unsubscribe (and so free its callback) while it runs.
      Callback callback = list->entries[i].callback;
      try {
        callback(args...);
      } catch (const std::exception& e) {
        detail::LogSubscriberError(name_, e.what());
      } catch (...) {
        detail::LogSubscriberError(name_, "unknown exception");
      }
    }
    if (--list->emitting == 0) std::erase_if(list->entries, [](const Entry& e) { return !e.callback; });
  }

  size_t subscriberCount() const {
    size_t n = 0;
    for (const Entry& e : list_->entries) n += e.callback ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    uint64_t id;
    Callback callback;
  };
  struct List : detail::SubscriberList {
    std::vector<Entry> entries;
    uint64_t nextId = 1;
    int emitting = 0;
    void Remove(uint64_t id) override {
      for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id != id) continue;
        if (emitting) {
          entries[i].callback = nullptr;  // erased once the news is told
        } else {
          entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
      }
    }
  };
  std::shared_ptr<List> list_;
  std::string name_;
};

}  // namespace eng
