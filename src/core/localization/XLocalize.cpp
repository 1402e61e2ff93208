/*
 * Looks up one widget's key and gives the result to the first kind of widget found: text, then
 * image, then raw image. It runs at Start and again from SetLanguage.
 */
#include "core/localization/XLocalize.h"

#include "core/localization/XLocalization.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace tolvar {

void XLocalize::LoadKey() {
  eng::GameObject& object = gameObject();
  if (auto* text = object.GetComponent<eng::Text>()) {
    text->SetText(XLocalization::Get(object, Key));
    return;
  }
  auto* image = object.GetComponent<eng::UiImage>();
  auto* rawImage = image ? nullptr : object.GetComponent<eng::RawImage>();
  if (!image && !rawImage) {
    eng::Log::Warning("[XLocalize] '" + object.name() + "' has no text or picture to localize with the key " + Key);
    return;
  }
  // The folder is itself a text of the table, so each language can name its own. No slash is
  // added: "Pics/" and "Flag" make "Pics/Flag".
  filePath = XLocalization::Get(object, "FilePath");
  const std::string path = filePath + XLocalization::Get(object, Key);
  eng::UiSystem& ui = eng::UiSystem::Of(engine());
  if (image) {
    if (auto sprite = ui.LoadSprite(path)) image->SetSprite(std::move(sprite));
  } else if (auto texture = ui.LoadTexture(path)) {
    rawImage->SetTexture(std::move(texture));
  }
}

}  // namespace tolvar
