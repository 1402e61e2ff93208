/*
 * Logs the branding and switches the text table to one fixed language; the last log names that
 * language even if its file was missing.
 */
#include "core/localization/Languages.h"

#include "core/localization/XLocalization.h"
#include "core/startup/Data.h"
#include "platform/base/Log.h"

namespace tolvar {

void Languages::Init() {
  eng::Log::Info("[Languages] Init called.");
  eng::Log::Info("[Languages] Branding is: " + Data::branding);
  XLocalization::SetLanguage("English (US)");
  eng::Log::Info("[Languages] Language set to: " + XLocalization::language());
}

}  // namespace tolvar
