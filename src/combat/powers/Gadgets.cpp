/*
 * Turns a gadget on when its InitializeSpecific runs: gadgetActive is set, the magnet and rapid
 * fire also flip a class-wide switch, and all but rapid fire play a sound. Only the time freeze
 * then works every frame. The pigeon and cash for kills do nothing more here, so their effect has
 * to come from code that looks at them.
 */
#include "combat/powers/Gadgets.h"

#include "combat/pickups/PickUpManager.h"
#include "combat/weapons/WeaponManager.h"
#include "core/audio/AudioManager.h"
#include "core/startup/Scripts.h"

namespace tolvar {

namespace {

void PlayFlat(const char* sound) {
  // Without an audio manager the gadget still starts, just silently.
  if (Scripts::audioManager) Scripts::audioManager->PlaySFX(sound, 1.0f);
}

}  // namespace

void TimeFreeze::InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) {
  (void)weapons;
  // Kept for Update, so the character data must outlive the gadget.
  characterData_ = &characterData;
  gadgetActive = true;
  PlayFlat("Interface/GadgetBulletTime");
}

void TimeFreeze::Update() {
  // Written anew on each update, so whatever was spent in between is refilled.
  if (gadgetActive && characterData_) characterData_->bulletTimeAsPercentage = 1;
}

void Pigeon::InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) {
  (void)characterData;
  (void)weapons;
  gadgetActive = true;
  PlayFlat("Interface/GadgetHolyPigeon");
}

void Magnet::InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) {
  (void)characterData;
  (void)weapons;
  gadgetActive = true;
  PickUpManager::pickUpMagnetActive = true;
  PlayFlat("Interface/GadgetCashMagnet");
}

void CashForKills::InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) {
  (void)characterData;
  (void)weapons;
  gadgetActive = true;
  PlayFlat("Interface/GadgetPainKiller");
}

void RapidFire::InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) {
  (void)characterData;
  (void)weapons;
  gadgetActive = true;
  WeaponManager::rapidFire = true;
}

}  // namespace tolvar
