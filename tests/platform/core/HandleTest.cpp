// Handles to const objects give only const access, and read as none once the target is destroyed.
#include <gtest/gtest.h>

#include <type_traits>

#include "TestComponents.h"

using namespace eng;
using namespace enginetest;

// Checked at compile time: const sticks to the target through get, the arrow, the star and As, so
// code that holds a const handle gets no mutable access from them.
static_assert(std::is_same_v<decltype(std::declval<Handle<const GameObject>>().get()), const GameObject*>);
static_assert(std::is_same_v<decltype(std::declval<Handle<const GameObject>>().operator->()), const GameObject*>);
static_assert(std::is_same_v<decltype(*std::declval<Handle<const GameObject>>()), const GameObject&>);
static_assert(std::is_same_v<decltype(std::declval<Handle<const Component>>().As<Settings>()), const Settings*>);
static_assert(std::is_same_v<decltype(std::declval<Handle<Component>>().As<Settings>()), Settings*>);
static_assert(std::is_convertible_v<Handle<GameObject>, Handle<const GameObject>>);
// is_constructible also covers explicit conversion, so const cannot be dropped even by naming the
// target type.
static_assert(!std::is_constructible_v<Handle<GameObject>, Handle<const GameObject>>);

TEST(ConstHandle, ReachesTheSameObjectAndGoesNoneWithIt) {
  RegisterTestTypes();
  Engine engine;
  GameObject& go = engine.CreateObject("A");
  const Settings& settings = go.AddComponent<Settings>();
  Handle<GameObject> mutableHandle(&go);
  Handle<const GameObject> constHandle = mutableHandle;
  Handle<const Component> component(&settings);
  EXPECT_EQ(constHandle.get(), &go);
  EXPECT_TRUE(constHandle == mutableHandle);
  EXPECT_TRUE(mutableHandle == constHandle);
  EXPECT_EQ(component.As<Settings>(), &settings);
  EXPECT_EQ(component.As<Recorder>(), nullptr);
  engine.Destroy(go);
  // No frame has run since Destroy, yet the handle to the object and the one to its component
  // already read as none; they do not wait for the frame that removes the object.
  EXPECT_EQ(constHandle.get(), nullptr);
  EXPECT_EQ(component.As<Settings>(), nullptr);
}
