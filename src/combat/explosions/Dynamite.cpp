/*
 * Shows a charge at a spot, first in the marker material and then in the armed one.
 * PressPlaceButton takes the spot from Tolvar::currentDynamite and calls PlaceDynamite, which arms
 * it once and emits placed.
 */
#include "combat/explosions/Dynamite.h"

#include "combat/hero/Tolvar.h"
#include "combat/hero/TolvarHooks.h"
#include "core/loading/Loader.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void Dynamite::Start() {
  FindCollider();
  // PlaceDynamite may run before Start; the armed look must then not be overwritten.
  if (!armed_) ShowCharge(markerMaterial);
}

// Loaded on first need and reused while it lives. Null when the template cannot be loaded, and
// ShowCharge then does nothing.
eng::GameObject* Dynamite::Charge() {
  if (eng::GameObject* charge = charge_.get()) return charge;
  eng::GameObject* charge = Loader::LoadTemplate(kModel);
  if (!charge) return nullptr;
  charge->transform().SetParent(&transform(), false);
  charge->transform().SetLocalPosition({});
  charge_ = charge;
  return charge;
}

void Dynamite::ShowCharge(const std::string& material) {
  eng::GameObject* charge = Charge();
  if (!charge || material.empty()) return;
  if (auto look = Loader::LoadMaterial(material)) {
    for (eng::Renderer* renderer : charge->GetComponentsInChildren<eng::Renderer>()) renderer->SetSharedMaterial(look);
  }
}

void Dynamite::FindCollider() {
  // A collider already set is kept; otherwise the first trigger is taken.
  if (dynamiteCollider) return;
  for (eng::Collider* collider : gameObject().GetComponents<eng::Collider>()) {
    if (collider->isTrigger()) {
      dynamiteCollider = collider;
      break;
    }
  }
}

void Dynamite::PlaceDynamite() {
  if (armed_) return;
  // Set before anything else, so a second call, even from a listener of placed, returns at once
  // and the count rises once per spot.
  armed_ = true;
  ++armedCount;
  ShowCharge(armedMaterial);
  TolvarHooks::Get().updateDynamitePlaceButton(false);
  FindCollider();
  if (eng::Collider* collider = dynamiteCollider.get()) collider->SetEnabled(false);
  // Switching the volume off tells the hero nothing: he must not point at a spot that is done.
  if (Tolvar::currentDynamite.get() == &gameObject()) Tolvar::currentDynamite = {};
  placed.Emit(*this);
}

bool Dynamite::PressPlaceButton() {
  eng::GameObject* spot = Tolvar::currentDynamite.get();
  Dynamite* dynamite = spot ? spot->GetComponent<Dynamite>() : nullptr;
  if (!dynamite || dynamite->armed()) return false;
  dynamite->PlaceDynamite();
  return true;
}

}  // namespace tolvar
