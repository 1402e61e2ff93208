/*
 * Runs small scenes frame by frame and checks which trigger and collision events reach listeners,
 * in what order and with what contact data. EventLog components attached to the objects do the
 * recording, and the assertions read them once the frames have run. Several tests compare the
 * whole order list, so an unexpected extra enter fails them as surely as a missing one. The later
 * tests cover listeners that destroy their own object or throw in the middle of a callback.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/base/Log.h"

namespace eng::test {
namespace {

using EventTest = PhysicsFixture;

TEST_F(EventTest, BodyFallingThroughATriggerEntersOnceAndExitsOnce) {
  GameObject& zone = StaticBox("Zone", {0, 5, 0}, {4, 2, 4});
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  auto& zoneLog = zone.AddComponent<EventLog>();
  Rigidbody& ball = DynamicSphere("Ball", {0, 9, 0}, 0.25f);
  auto& ballLog = ball.gameObject().AddComponent<EventLog>();
  // 120 frames are 2.4 s, in which free fall covers about 28 m. The zone spans y = 4 to 6, so the
  // ball has crossed both of its faces long before the end.
  Frames(120);
  EXPECT_LT(ball.transform().position().y, 0.0f);  // the trigger did not hold it up
  EXPECT_EQ(zoneLog.triggerEnter, 1);
  EXPECT_EQ(zoneLog.triggerExit, 1);
  EXPECT_GT(zoneLog.triggerStay, 2);
  EXPECT_EQ(ballLog.triggerEnter, 1);
  EXPECT_EQ(ballLog.triggerExit, 1);
  EXPECT_EQ(zoneLog.order, (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
  // A trigger overlap must not be reported as a collision on either side.
  EXPECT_EQ(zoneLog.collisionEnter + ballLog.collisionEnter, 0);
}

TEST_F(EventTest, KinematicBodiesAndCharactersEnterTriggers) {
  GameObject& zone = StaticBox("Zone", {0, 1, 5}, {2, 2, 2});
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  auto& log = zone.AddComponent<EventLog>();
  GameObject& hero = engine_.CreateObject("Hero");
  // Offset to one side, as the cart is to the other, so that the two pass through the 2 m wide
  // zone without touching.
  hero.transform().SetPosition({-0.6f, 1, 0});
  hero.AddComponent<CharacterController>();
  Rigidbody& cart = DynamicBox("Cart", {0.7f, 1, -1});
  cart.SetKinematic(true);
  Frames(2);
  for (int i = 0; i < 100; ++i) {
    hero.GetComponent<CharacterController>()->Move({0, 0, 0.1f});
    cart.MovePosition(cart.transform().position() + Vector3(0, 0, 0.1f));
    Frames(1);
  }
  // 100 moves of 0.1 m add up to exactly 10 m, so the zone did not hold the hero back.
  EXPECT_NEAR(hero.transform().position().z, 10.0f, 1e-3f);
  // The hero is a metre ahead and so is first in and first out. The zone is 2 m deep, so the cart
  // enters before the hero has left.
  EXPECT_EQ(log.order, (std::vector<std::string>{"TriggerEnter:Hero", "TriggerEnter:Cart", "TriggerExit:Hero",
                                                 "TriggerExit:Cart"}));
}

TEST_F(EventTest, DisablingATriggerTellsWhatWasInsideThatItLeft) {
  GameObject& spot = StaticBox("Spot", {0, 1, 0}, {2, 2, 2});
  auto& zone = *spot.GetComponent<BoxCollider>();
  zone.SetTrigger(true);
  GameObject& hero = engine_.CreateObject("Hero");
  hero.AddComponent<CharacterController>();
  auto& heroLog = hero.AddComponent<EventLog>();
  Frames(3);
  EXPECT_EQ(heroLog.triggerEnter, 1);
  // Only the collider is switched off. Its object still exists and can be named in the exit event
  // that the next frame delivers.
  zone.SetEnabled(false);
  Frames(1);
  EXPECT_EQ(heroLog.order, (std::vector<std::string>{"TriggerEnter:Spot", "TriggerExit:Spot"}));
  // A destroyed trigger cannot be handed over: no event at all.
  zone.SetEnabled(true);
  Frames(2);
  engine_.Destroy(spot);
  Frames(2);
  // Switching the zone back on gave a second enter; destroying it added no second exit.
  EXPECT_EQ(heroLog.triggerEnter, 2);
  EXPECT_EQ(heroLog.triggerExit, 1);
}

TEST_F(EventTest, ATriggerRidingABodyMeetsStaticCollidersButNotItsOwnBody) {
  Floor();
  Rigidbody& ball = DynamicSphere("Ball", {0, 3, 0}, 0.25f);
  auto& log = ball.gameObject().AddComponent<EventLog>();
  // The sensor is a child without a Rigidbody of its own, so its collider rides on the ball's body
  // and the log on the ball hears its events.
  GameObject& sensor = engine_.CreateObject("Sensor", &ball.transform());
  auto& zone = sensor.AddComponent<SphereCollider>();
  zone.SetRadius(1.0f);
  zone.SetTrigger(true);
  Frames(120);
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f);  // the sensor holds nothing up
  // The sensor reaches the floor when the ball's centre is at y = 1, the ball itself at y = 0.25,
  // hence this order. An entry naming the ball would mean the sensor had met its own body.
  EXPECT_EQ(log.order, (std::vector<std::string>{"TriggerEnter:Floor", "CollisionEnter:Floor"}));
}

TEST_F(EventTest, CollisionEnterCarriesTheVelocityBeforeTheSolver) {
  Floor();
  // The underside starts at 5.5 - 0.5 = 5 m above the floor, which is the height used for the
  // expected speed.
  Rigidbody& ball = DynamicSphere("Ball", {0, 5.5f, 0}, 0.5f);
  auto& log = ball.gameObject().AddComponent<EventLog>();
  auto& floorLog = engine_.Find("Floor")->AddComponent<EventLog>();
  Frames(120);
  ASSERT_EQ(log.collisionEnter, 1);
  ASSERT_EQ(floorLog.collisionEnter, 1);
  const Collision& c = log.enters[0];
  // Falling 5 m: about sqrt(2 g h) = 9.9 m/s downward, while after the solve it is near 0.
  EXPECT_NEAR(c.relativeVelocity.y, -std::sqrt(2 * 9.81f * 5.0f), 0.5f);
  EXPECT_EQ(c.gameObject()->name(), "Floor");
  EXPECT_EQ(c.thisCollider.get(), ball.gameObject().GetComponent<SphereCollider>());
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor toward the ball
  EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
  const Collision& f = floorLog.enters[0];
  // Both listeners describe the same impact from their own side: velocity and normal are reversed,
  // and the rigidbody is that of the other party.
  EXPECT_NEAR(f.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
  EXPECT_EQ(f.rigidbody.get(), &ball);
  EXPECT_NEAR(f.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_GT(log.collisionStay, 5);
  EXPECT_EQ(log.collisionExit, 0);
  // At 20 m/s upwards the ball rises nearly 2 m in the five frames, more than enough to end the
  // contact.
  ball.SetVelocity({0, 20, 0});
  Frames(5);
  EXPECT_EQ(log.collisionExit, 1);
}

TEST_F(EventTest, DestroyingInsideACallbackIsSafeAndSilencesTheObject) {
  Floor();
  Rigidbody& a = DynamicBox("A", {0, 2, 0});
  auto& first = a.gameObject().AddComponent<EventLog>();
  auto& second = a.gameObject().AddComponent<EventLog>();
  int firstEnters = 0, secondEnters = 0;
  // The counters live in the test because both logs are gone with their object by the time the
  // results are read.
  first.sharedEnterCount = &firstEnters;
  second.sharedEnterCount = &secondEnters;
  first.destroyObjectOnEnter = true;
  Handle<GameObject> handle(&a.gameObject());
  Frames(60);
  EXPECT_EQ(firstEnters, 1);
  EXPECT_EQ(secondEnters, 0);  // it sat on the object destroyed a moment before
  EXPECT_FALSE(handle);
  Frames(30);
  // Only the floor's body is left, so the crate's body went with its object.
  EXPECT_EQ(world_->bodyCount(), 1u);
}

TEST_F(EventTest, ListenerOnTheBodyHearsItsChildColliders) {
  Floor();
  GameObject& root = engine_.CreateObject("Cart");
  root.transform().SetPosition({0, 2, 0});
  auto& rb = root.AddComponent<Rigidbody>();
  auto& rootLog = root.AddComponent<EventLog>();
  GameObject& wheel = engine_.CreateObject("Wheel", &root.transform());
  wheel.AddComponent<SphereCollider>();
  Frames(60);
  EXPECT_EQ(rootLog.collisionEnter, 1);
  ASSERT_FALSE(rootLog.enters.empty());
  // The root has no collider of its own, so thisCollider is how its listener learns which child
  // was touched.
  EXPECT_EQ(&rootLog.enters[0].thisCollider->gameObject(), &wheel);
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.05f);
}

// Listener that fails on its first contact, to show that the exception does not escape from the
// step.
class Thrower : public Component, public PhysicsListener {
 public:
  void OnCollisionEnter(const Collision&) override { throw std::runtime_error("listener failed"); }
};

TEST_F(EventTest, AnExceptionInAListenerIsLoggedAndTheStepGoesOn) {
  // The fixture registers EventLog but not this type, so it is done here before the component is
  // added.
  TypeRegistry::Get().RegisterComponent<Thrower>("PhysicsTestThrower");
  Floor();
  Rigidbody& a = DynamicBox("A", {0, 2, 0});
  a.gameObject().AddComponent<Thrower>();
  auto& log = a.gameObject().AddComponent<EventLog>();
  LogCapture capture;
  Frames(60);
  EXPECT_TRUE(capture.Contains("listener failed"));
  // This log was added after the thrower on the same object and still received its event.
  EXPECT_EQ(log.collisionEnter, 1);
}

}  // namespace
}  // namespace eng::test
