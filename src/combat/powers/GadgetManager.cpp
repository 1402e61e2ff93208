/*
 * Binds gadget kind names to factories and answers, from the hero's own list, whether he carries a
 * given kind.
 */
#include "combat/powers/GadgetManager.h"

#include "combat/hero/Tolvar.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/powers/Gadgets.h"
#include "core/startup/Scripts.h"

namespace tolvar {

bool GadgetManager::GadgetOwned(std::string_view gadgetName) {
  const Tolvar* hero = Scripts::tolvar.get();
  if (!hero) return false;
  for (const auto& gadget : hero->gadgets) {
    // Only the type is compared, so a gadget counts even with gadgetActive off; empty slots are
    // skipped.
    if (gadget && gadget->type == gadgetName) return true;
  }
  return false;
}

void GadgetManager::Install() {
  Gadget::RegisterKind("TimeFreeze", [] { return std::make_unique<TimeFreeze>(); });
  Gadget::RegisterKind("Pigeon", [] { return std::make_unique<Pigeon>(); });
  Gadget::RegisterKind("Magnet", [] { return std::make_unique<Magnet>(); });
  Gadget::RegisterKind("CashForKills", [] { return std::make_unique<CashForKills>(); });
  Gadget::RegisterKind("RapidFire", [] { return std::make_unique<RapidFire>(); });
  // Assigning replaces an earlier hook, so running Install again adds no second one.
  TolvarHooks::Get().gadgetOwned = [](std::string_view gadget) { return GadgetOwned(gadget); };
}

}  // namespace tolvar
