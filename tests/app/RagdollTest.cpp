/*
 * Builds a small figure with one limb above a floor and switches its ragdoll on and off, stepping
 * the engine in between. The limb's body and collider must change over and back, while the
 * figure's own capsule stays solid.
 */
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "platform/animation/Ragdoll.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

using namespace eng;

// The game's engine set-up joins the animation layer's ragdoll to real physics bodies.
TEST(Ragdoll, GoingLimpHandsTheLimbsToPhysicsButNotTheCharacterCapsule) {
  // The types are registered before the engine exists, and its systems are enabled before any
  // object is made.
  tolvar::RegisterGameTypes(TypeRegistry::Get());
  Engine engine;
  tolvar::EnableEngineSystems(engine);

  GameObject& floor = engine.CreateObject("Floor");
  floor.AddComponent<BoxCollider>();
  floor.transform().SetLocalScale({20, 1, 20});

  GameObject& figure = engine.CreateObject("Figure");
  figure.transform().SetPosition({0, 3, 0});
  CharacterController& capsule = figure.AddComponent<CharacterController>();
  GameObject& leg = engine.CreateObject("LeftLeg", &figure.transform());
  Rigidbody& body = leg.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  BoxCollider& legCollider = leg.AddComponent<BoxCollider>();
  legCollider.SetTrigger(true);
  Ragdoll& ragdoll = figure.AddComponent<Ragdoll>();
  // Limbs are given by object name, so this must match the child created above.
  ragdoll.limbs = {"LeftLeg"};

  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02);
  EXPECT_NEAR(leg.transform().position().y, 3.0f, 1e-4f);  // animated: the kinematic leg stays

  ragdoll.SetRagdoll(true);
  EXPECT_FALSE(body.isKinematic());
  EXPECT_FALSE(legCollider.isTrigger());
  EXPECT_FALSE(capsule.isTrigger());
  // 30 frames of 0.02 s give 0.6 s to fall from height 3 past 2.5.
  for (int i = 0; i < 30; ++i) engine.RunFrame(0.02);
  EXPECT_LT(leg.transform().position().y, 2.5f);  // limp: it falls

  ragdoll.SetRagdoll(false);
  EXPECT_TRUE(body.isKinematic());
  EXPECT_TRUE(legCollider.isTrigger());
}
