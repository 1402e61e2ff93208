#pragma once
// Engine-wide services that take part in the frame (physics, navigation, audio, drawing, input). Each
// hook runs at a fixed point of the frame, systems in the order they were added.

namespace eng {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // After the devices are pumped, before any physics step (input snapshots).
  virtual void BeginFrame(Engine&) {}
  // Once per physics step, after the components' PhysicsStep callbacks (the physics world steps here,
  // then delivers its events; navigation agents follow).
  virtual void PhysicsStep(Engine&, float step) { (void)step; }
  // After the per-frame updates, routines and delayed calls.
  virtual void AfterUpdate(Engine&) {}
  // After the late phase (cameras have moved): drawing and sound positions.
  virtual void LateFrame(Engine&) {}
  // After deferred destruction and any scene change: the frame is over.
  virtual void EndFrame(Engine&) {}
  // After a scene was loaded and its objects activated.
  virtual void SceneLoaded(Engine&) {}
};

}  // namespace eng
