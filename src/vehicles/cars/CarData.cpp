/*
 * Builds a car's tuning from its shared settings entry, checks it and derives the reverse limit.
 */
#include "vehicles/cars/CarData.h"

#include <stdexcept>

#include "core/data/DicEntry.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"

namespace tolvar {

CarData CarData::Load(const std::string& entry) {
  const std::string place = "Shared \"CarSettings\" → \"" + entry + "\": ";
  CarData data;
  try {
    const DicEntry* section = Data::Shared.Find("CarSettings");
    if (!section || section->type() != EntryType::DICT) throw std::runtime_error("the section is missing");
    const DicEntry* found = section->d().Find(entry);
    if (!found) throw std::runtime_error("no such entry");
    GenericFunctionsScript::ParseDictionaryToClass(found->d(), data);
  } catch (const std::runtime_error& e) {
    // Puts the section and entry in front of the message, so the log shows which setting failed.
    throw std::runtime_error(place + e.what());
  }
  // Written as a negation so that NaN is refused too.
  if (!(data.maxSpeed > 0)) {
    throw std::runtime_error(place + "maxSpeed must be above 0, got " + std::to_string(data.maxSpeed));
  }
  // A top speed of 40 gives -20.
  data.maxSpeedInverse = -0.5f * data.maxSpeed;
  return data;
}

}  // namespace tolvar
