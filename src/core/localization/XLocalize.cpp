#include "core/localization/XLocalize.h"

#include "core/localization/XLocalization.h"
#include "platform/scene/GameObject.h"

namespace tolvar {

void XLocalize::LoadKey() { localizedText_ = XLocalization::Get(gameObject(), Key); }

}  // namespace tolvar
