/*
 * Turns the car's speed, the throttle and the drift command into the volume and pitch of three
 * looping sounds. Initialize has to come first: it binds the car and its driver, starts the loops
 * and notes the volume each one came with. Update scales those noted volumes afresh in every
 * unpaused frame, so its factors never pile up. The gear moves at most one step per Update, and
 * the revs are worked out from it.
 */
#include "vehicles/cars/CarSound.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/audio/AudioManager.h"
#include "core/data/DicEntry.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "vehicles/cars/Car.h"

namespace tolvar {

namespace {
constexpr float kGears = 5;

eng::AudioSource* PlayLoop(eng::GameObject& on, const std::string& name) {
  if (!Scripts::audioManager) return nullptr;
  return Scripts::audioManager->PlaySFX3D(name, &on, "CarAudio");
}
}  // namespace

const CarData* CarSound::Data() const { return car ? &car->carData : nullptr; }

// The driver's throttle, which the keys, the stick and the pad's trigger all give.
bool CarSound::throttle() const { return controller && controller->verAxis > 0; }

void CarSound::Initialize(Car& owner, VehicleInputController& driver) {
  car = &owner;
  controller = &driver;
  std::string name = owner.carData.soundSet;
  // The name starts as the soundSet itself, so a missing section, or an entry without a "sound"
  // string, still leaves a name to ask for.
  if (const DicEntry* section = tolvar::Data::Shared.Find("CarSoundSettings");
      section && section->type() == EntryType::DICT) {
    const DicEntry* entry = section->d().Find(owner.carData.soundSet);
    if (entry && entry->type() == EntryType::DICT) {
      if (const DicEntry* sound = entry->d().Find("sound"); sound && sound->type() == EntryType::STRING) {
        name = sound->s();
      }
    } else {
      eng::Log::Warning("[CarSound] Shared \"CarSoundSettings\" has no entry \"" + owner.carData.soundSet +
                        "\"; the car plays the sound of that name");
    }
  }
  idleSound = PlayLoop(owner.gameObject(), "Vehicles/" + name + "Stationair");
  drivingSound = PlayLoop(owner.gameObject(), "Vehicles/" + name + "Driving");
  driftSound = PlayLoop(owner.gameObject(), "Vehicles/Brake");
  if (idleSound) idleVolume_ = idleSound->volume;
  if (drivingSound) drivingVolume_ = drivingSound->volume;
  // The squeal's own volume is noted before it is muted; the other way round it would be scaled
  // from 0 and stay silent.
  if (driftSound) {
    driftVolume_ = driftSound->volume;
    driftSound->volume = 0;
  }
}

float CarSound::NextGear(float gear, float speedShare, bool throttle) {
  // Gear 1 tops out at a share of 0.2, so 0.25 under throttle gives gear 2. Gear 3 starts at 0.4,
  // so 0.35 drops it to 2, throttle or not. A negative share walks the gear down to 1.
  if (gear / kGears < speedShare) return throttle ? std::min(kGears, gear + 1) : gear;
  if (gear > 1 && speedShare < (gear - 1) * 0.2f) return gear - 1;
  return gear;
}

void CarSound::ShiftGear() {
  const CarData* data = Data();
  if (!data) return;
  currentGear = NextGear(currentGear, data->currentSpeedPerc, throttle());
}

void CarSound::Update() {
  if (tolvar::Data::pause) return;
  const CarData* data = Data();
  if (!data) return;
  drift = controller && controller->drift;
  // Taken before the shift, so the frame that changes gear still sounds with the old gear's revs.
  // The gear is at least 1, which keeps the divisor below from being 0.
  gearSwitch = currentGear / kGears;
  ShiftGear();
  rpm = std::fabs(data->currentSpeedPerc / gearSwitch) * 1.2f;
  const float target = throttle() ? 1.0f : 0.5f;
  // Closes 99% of the gap to the target in each frame: letting go of the throttle takes 1 to 0.505
  // at once.
  currentVolume = target + 0.01f * (currentVolume - target);
  // With this factor of 4 the engine loop reaches its full share at speed 2.5, while the idle loop
  // is at half at speed 5 and silent from 10.
  const float a = std::fabs(data->currentSpeed) * 4;
  if (drivingSound) {
    drivingSound->pitch = std::min(5.0f, rpm * 1.6f);
    drivingSound->volume = drivingVolume_ * currentVolume * std::min(1.0f, a / 10) * 0.7f;
  }
  if (idleSound) idleSound->volume = idleVolume_ * (1 - std::min(1.0f, a / 40));
  if (driftSound) driftSound->volume = drift ? driftVolume_ * currentVolume * std::min(1.0f, a / 10) * 0.35f : 0.0f;
}

void CarSound::Destroy() {
  for (auto* source : {idleSound.get(), drivingSound.get(), driftSound.get()}) {
    if (source) engine().Destroy(*source);
  }
  idleSound = {};
  drivingSound = {};
  driftSound = {};
  engine().Destroy(*this);
}

}  // namespace tolvar
