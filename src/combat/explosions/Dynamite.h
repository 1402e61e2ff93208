#pragma once
// A dynamite spot: a trigger volume tagged "Dynamite" where the hero can place a charge. The charge
// shows there as a faint outline until it is placed. Standing in the volume enables the HUD's place
// button; pressing the button places the charge once: it takes its armed look, the button goes off,
// the volume stops offering itself and the demolition mission hears of it.
#include <string>

#include "platform/base/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
}

namespace tolvar {

class Dynamite : public eng::Component {
 public:
  // The HUD button that places the charge (dispatched by name by the interface).
  static constexpr const char* kPlaceButton = "DynamitePlaceButton";
  static constexpr const char* kModel = "Explosives/Dynamite_Prefab";

  std::string armedMaterial = "Effects/DynamiteArmed_Material";    // the look of a placed charge
  std::string markerMaterial = "Effects/DynamiteMarker_Material";  // the outline before it is placed
  eng::Handle<eng::Collider> dynamiteCollider;                     // the spot's volume (its own trigger if unset)

  // Charges placed in this level, for the demolition mission and the report.
  inline static int armedCount = 0;
  // Told of each charge placed, once per spot.
  inline static eng::Event<Dynamite&> placed{"Dynamite.placed"};

  bool armed() const { return armed_; }
  // Places the charge; a spot that has one already does nothing.
  void PlaceDynamite();

  // The place button pressed: the charge goes on the spot the hero stands in, if any. True when one
  // was placed.
  static bool PressPlaceButton();

 protected:
  void Start() override;

 private:
  void FindCollider();
  // The charge's model on the spot, loaded on first use; nullptr without its template.
  eng::GameObject* Charge();
  void ShowCharge(const std::string& material);

  eng::Handle<eng::GameObject> charge_;
  bool armed_ = false;
};

}  // namespace tolvar
