// Physics events: the step's contacts gathered into collider pairs, compared with the pairs of the
// step before, and delivered to the listeners as enter, stay and exit calls.
#include <algorithm>
#include <vector>

#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/Engine.h"

namespace eng::detail {

// ---- impl: events ---------------------------------------------------------------------------------

namespace {

// Turns one step's contact manifolds into enter, stay and exit calls on listener components.
// GatherEvents reduces contact points to one CurrentPair per collider pair, sorts these by key,
// walks them beside the sorted pairs kept from the last step, and queues a PendingEvent for what
// began, lasts or ended. The new pair list is in place before the first listener runs, and events
// hold handles, because a listener may destroy colliders or components while other calls still
// wait. HasListeners spares pairs without listeners the collecting of contacts.
struct PendingEvent {
  // The order counts: events are sorted by it, kinds from CollisionEnter on are treated as
  // collisions, and kHooks is indexed by it.
  enum Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
  Kind kind;
  PairKey key;
  Handle<Collider> a, b;
  Vector3 relativeVelocity;             // a minus b
  std::vector<ContactPoint> contactsA;  // as seen from a (normals toward a)
};

struct Receivers {
  // Handles rather than pointers, since a component may be destroyed by a listener called before
  // it.
  std::vector<Handle<Component>> list;
  void Collect(GameObject* go) {
    if (!go) return;
    for (auto& c : go->components()) {
      if (!c->destroyed() && dynamic_cast<PhysicsListener*>(c.get())) list.emplace_back(c.get());
    }
  }
};

// Listeners on the collider's object and, when different, on its body's object.
void CollectReceivers(Collider* c, Receivers& out) {
  if (!c) return;
  out.Collect(&c->gameObject());
  if (Rigidbody* rb = c->attachedRigidbody()) {
    // Sync does not join a character to the body above it, so that body's object is not told of
    // the character's contacts.
    if (&rb->gameObject() != &c->gameObject() && !dynamic_cast<CharacterController*>(c)) out.Collect(&rb->gameObject());
  }
}

}  // namespace

// Asks whether the collider's object, or that of the body it belongs to or rides on, carries a
// PhysicsListener. The answer is cached in the slot.
bool PhysicsWorldImpl::HasListeners(Collider& c) {
  ColliderSlot* s = c.slot_;
  GameObject& go = c.gameObject();
  // The body a part belongs to, or the one a trigger rides on.
  const RigidState* owner =
      s ? (s->rigid ? s->rigid : (s->body ? static_cast<const RigidState*>(s->body->group) : nullptr)) : nullptr;
  Rigidbody* rb = owner ? owner->rigidbody : nullptr;
  GameObject* body = rb && &rb->gameObject() != &go ? &rb->gameObject() : nullptr;
  // Component lists rarely change: the count of components is the cache's key.
  size_t stamp = go.components().size() + (body ? body->components().size() << 16 : 0);
  // With 3 components here and 5 on the body the stamp is 3 + 5 * 65536 = 327683, so a change in
  // either count leads to a new search.
  if (s && s->listenerStamp == stamp) return s->hasListeners;
  bool any = false;
  for (GameObject* o : {&go, body}) {
    if (!o) continue;
    for (auto& comp : o->components()) any = any || dynamic_cast<PhysicsListener*>(comp.get()) != nullptr;
  }
  if (s) {
    s->listenerStamp = stamp;
    s->hasListeners = any;
  }
  return any;
}

void PhysicsWorldImpl::GatherEvents() {
  // current keeps its entries and their contact buffers from step to step; used counts those valid
  // now, and what lies beyond is stale.
  size_t used = 0;
  CurrentPair* last = nullptr;
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
    int n = pm->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = pm->getBody0();
    const btCollisionObject* o1 = pm->getBody1();
    bool trigger = ((o0->getUserIndex() | o1->getUserIndex()) & kKindTrigger) != 0;
    bool active = o0->isActive() || o1->isActive();
    auto* b0 = static_cast<const PhysicsBody*>(o0->getUserPointer());
    auto* b1 = static_cast<const PhysicsBody*>(o1->getUserPointer());
    // Bodies of several colliders tell the collider per contact point; others need one look-up.
    bool perPoint = (b0 && ((b0->rigid && b0->rigid->compound) || b0->boxGroup)) ||
                    (b1 && ((b1->rigid && b1->rigid->compound) || b1->boxGroup));
    Collider* fixed0 = nullptr;
    Collider* fixed1 = nullptr;
    if (!perPoint) {
      int sub = -1;
      fixed0 = HitCollider(o0, -1, sub);
      fixed1 = HitCollider(o1, -1, sub);
      if (!fixed0 || !fixed1 || fixed0 == fixed1) continue;
    }
    // Triggers need the shapes to meet, while solid pairs are followed up to a gap of 0.02.
    float limit = trigger ? 0.0f : 0.02f;
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& p = pm->getContactPoint(i);
      if (p.getDistance() > limit) continue;
      Collider* c0 = fixed0;
      Collider* c1 = fixed1;
      if (perPoint) {
        int sub = -1;
        c0 = HitCollider(o0, p.m_index0, sub);
        c1 = HitCollider(o1, p.m_index1, sub);
        if (!c0 || !c1 || c0 == c1) continue;
      }
      // The smaller instance id comes first, whichever order Bullet has: ids 9 and 4 give the key
      // (4, 9), collider 4 becomes a, and velocity and normals are turned to match.
      bool swap = c0->instanceId() > c1->instanceId();
      PairKey key{swap ? c1->instanceId() : c0->instanceId(), swap ? c0->instanceId() : c1->instanceId()};
      // Points of one pair come one after another; a pair met again later is merged below.
      if (!last || last->key != key) {
        if (used == current.size()) current.emplace_back();
        last = &current[used];
        CurrentPair& cur = *last;
        cur.key = key;
        cur.order = static_cast<uint32_t>(used++);
        cur.a = Handle<Collider>(swap ? c1 : c0);
        cur.b = Handle<Collider>(swap ? c0 : c1);
        cur.trigger = trigger;
        cur.active = active;
        cur.listened = HasListeners(*c0) || HasListeners(*c1);
        cur.touching = trigger;
        cur.contactsA.clear();
        cur.relativeVelocity = {};
        if (!trigger) {
          // A side without a rigid body, such as a static collider or a character, counts as
          // still.
          btVector3 v0 = b0 && b0->rigid ? b0->rigid->preLinear : btVector3(0, 0, 0);
          btVector3 v1 = b1 && b1->rigid ? b1->rigid->preLinear : btVector3(0, 0, 0);
          cur.relativeVelocity = FromBt(swap ? v1 - v0 : v0 - v1);
        }
      }
      CurrentPair& cur = *last;
      if (!trigger) {
        // Below 0.005 the pair touches. Between that and 0.02 a point can keep a known pair going
        // but not start one, so a contact that jitters slightly does not end and begin again.
        cur.touching = cur.touching || p.getDistance() < 0.005f;
        if (!cur.listened) continue;
        // m_normalWorldOnB points from body 1 toward body 0.
        Vector3 normal = FromBt(p.m_normalWorldOnB);
        ContactPoint cp;
        cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        cp.normal = swap ? -normal : normal;
        cp.separation = p.getDistance();
        cur.contactsA.push_back(cp);
      }
    }
  }
  // One entry per pair, in key order: the first sighting keeps its state, later ones add contacts.
  std::sort(current.begin(), current.begin() + used, [](const CurrentPair& x, const CurrentPair& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });
  size_t found = 0;
  for (size_t i = 0; i < used; ++i) {
    if (found > 0 && current[found - 1].key == current[i].key) {
      CurrentPair& into = current[found - 1];
      into.touching = into.touching || current[i].touching;
      into.contactsA.insert(into.contactsA.end(), current[i].contactsA.begin(), current[i].contactsA.end());
      continue;
    }
    if (found != i) std::swap(current[found], current[i]);
    ++found;
  }
  // Both lists in key order: a pair only in this step's is new, one only in the last step's has ended.
  std::vector<PendingEvent> events;
  auto event = [&](PendingEvent::Kind kind, const PairKey& key, Handle<Collider> a, Handle<Collider> b) {
    PendingEvent& e = events.emplace_back();
    e.kind = kind;
    e.key = key;
    e.a = a;
    e.b = b;
    return &e;
  };
  pairsNext.clear();
  size_t i = 0, j = 0;
  // With pairs P and R in the last step and P and Q in this one, P stays, Q is new and R has
  // ended. Neither fresh nor ended means the keys are equal, and both lists advance.
  while (i < found || j < pairs.size()) {
    bool fresh = j == pairs.size() || (i < found && current[i].key < pairs[j].key);
    bool ended = !fresh && (i == found || pairs[j].key < current[i].key);
    if (ended) {
      const PairState& gone = pairs[j++];
      // An exit is queued without asking for listeners; delivery looks for receivers anyway. No
      // contacts or velocity are filled in.
      event(gone.trigger ? PendingEvent::TriggerExit : PendingEvent::CollisionExit, gone.key, gone.a, gone.b);
      continue;
    }
    CurrentPair& cur = current[i++];
    if (fresh) {
      // A pair skipped here stays out of pairsNext, so the next step tests it as new again.
      if (!cur.touching) continue;  // a collision counts as new only once it really touches
      pairsNext.push_back({cur.key, cur.a, cur.b, cur.trigger});
      if (!cur.listened) continue;  // nobody listening: only the bookkeeping
    } else {
      pairsNext.push_back(pairs[j++]);
      if (!cur.active || !cur.listened) continue;  // both asleep: the pair lasts, quietly
    }
    PendingEvent::Kind kind = fresh ? (cur.trigger ? PendingEvent::TriggerEnter : PendingEvent::CollisionEnter)
                                    : (cur.trigger ? PendingEvent::TriggerStay : PendingEvent::CollisionStay);
    PendingEvent* e = event(kind, cur.key, cur.a, cur.b);
    e->relativeVelocity = cur.relativeVelocity;
    e->contactsA = std::move(cur.contactsA);
  }
  pairs.swap(pairsNext);
  if (events.empty()) return;
  // Trigger events before collisions, and enter before stay before exit, then by key, so the order
  // of calls does not depend on Bullet's manifold order.
  std::sort(events.begin(), events.end(), [](const PendingEvent& x, const PendingEvent& y) {
    return x.kind != y.kind ? x.kind < y.kind : x.key < y.key;
  });

  for (PendingEvent& e : events) {
    for (int side = 0; side < 2; ++side) {
      Handle<Collider> self = side == 0 ? e.a : e.b;
      Handle<Collider> other = side == 0 ? e.b : e.a;
      // Resolved anew for each side, as a listener on the first may have destroyed either
      // collider.
      Collider* selfC = self.get();
      Collider* otherC = other.get();
      if (!selfC || !otherC) continue;  // a destroyed collider neither gets nor causes events
      Receivers receivers;
      CollectReceivers(selfC, receivers);
      if (receivers.list.empty()) continue;
      Collision collision;
      bool isCollision = e.kind >= PendingEvent::CollisionEnter;
      if (isCollision) {
        collision.thisCollider = self;
        collision.collider = other;
        collision.rigidbody = Handle<Rigidbody>(otherC->attachedRigidbody());
        // Both sides read it as their own velocity minus the other's: with a at 3 and b at 1 along
        // x, a sees 2 and b sees -2.
        collision.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
        collision.contacts = e.contactsA;
        if (side == 1) {
          for (auto& cp : collision.contacts) cp.normal = -cp.normal;
        }
      }
      for (auto& h : receivers.list) {
        Component* comp = h.get();
        if (!comp || !comp->gameObject().activeInHierarchy()) continue;
        Collider* otherNow = other.get();
        // The other collider can vanish between two receivers; the ones left are then skipped.
        if (!otherNow) break;
        auto* listener = dynamic_cast<PhysicsListener*>(comp);
        static const char* const kHooks[] = {"OnTriggerEnter",   "OnTriggerStay",   "OnTriggerExit",
                                             "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
        engine.Guarded(comp, kHooks[e.kind], [&] {
          switch (e.kind) {
            case PendingEvent::TriggerEnter: listener->OnTriggerEnter(*otherNow); break;
            case PendingEvent::TriggerStay: listener->OnTriggerStay(*otherNow); break;
            case PendingEvent::TriggerExit: listener->OnTriggerExit(*otherNow); break;
            case PendingEvent::CollisionEnter: listener->OnCollisionEnter(collision); break;
            case PendingEvent::CollisionStay: listener->OnCollisionStay(collision); break;
            case PendingEvent::CollisionExit: listener->OnCollisionExit(collision); break;
          }
        });
      }
    }
  }
}

}  // namespace eng::detail
