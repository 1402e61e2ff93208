#pragma once
// Base of everything game code may hold a reference to (scene objects and components), and the weak
// handle through which it holds one. A handle stores a slot and a generation; destroying the target
// bumps the generation at once, so every handle to it reads as none from that moment, while the memory
// itself is freed at the end of the frame.
#include <cstdint>
#include <type_traits>

namespace eng {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the whole run; never reused.
  uint64_t instanceId() const { return instanceId_; }
  // False from the moment Destroy was called on this object.
  bool alive() const;

  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }

 protected:
  // Makes every handle to this object read as none. Called by the engine when the object is destroyed.
  void InvalidateHandles();

 private:
  friend class Engine;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  uint64_t instanceId_ = 0;
};

namespace detail {
Object* ResolveHandle(uint32_t slot, uint32_t generation);
}

// A Handle<const T> gives only const access: get(), -> and * yield a const T*, As<U>() a const U*, and
// it does not turn back into a Handle<T>.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* target) {  // NOLINT: implicit on purpose, handles replace pointers in fields
    if (target) {
      slot_ = target->handleSlot();
      generation_ = target->handleGeneration();
    }
  }
  Handle(const T& target) : Handle(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<T, U>>>
  Handle(const Handle<U>& other) : slot_(other.slot()), generation_(other.generation()) {}

  // The target, or nullptr once it has been destroyed.
  T* get() const {
    if (slot_ == 0) return nullptr;
    return static_cast<T*>(detail::ResolveHandle(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  // Handles of the same object with and without const compare equal.
  template <class U, class = std::enable_if_t<std::is_same_v<std::remove_const_t<U>, std::remove_const_t<T>> &&
                                              !std::is_same_v<U, T>>>
  bool operator==(const Handle<U>& o) const {
    return slot_ == o.slot() && generation_ == o.generation();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { slot_ = generation_ = 0; }
  // Whether the handle was ever set (even if its target is gone now).
  bool assigned() const { return slot_ != 0; }

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

  // For handles whose stored type is a base: the target as a derived type, or nullptr.
  template <class U>
  auto As() const {
    using Target = std::conditional_t<std::is_const_v<T>, const U, U>;
    return dynamic_cast<Target*>(get());
  }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace eng
