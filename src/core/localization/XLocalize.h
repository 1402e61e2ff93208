#pragma once
// Localizes the widget on its own object by key. The text, picture and raw-picture widgets come with
// the interface; until then LoadKey looks the text up (registering the object for language changes)
// and keeps it in localizedText().
#include <string>

#include "platform/scene/Component.h"

namespace tolvar {

class XLocalize : public eng::Component {
 public:
  std::string Key;
  // Resource folder of pictures, from the key "FilePath" when a picture is localized.
  std::string filePath;

  void LoadKey();
  const std::string& localizedText() const { return localizedText_; }

 protected:
  void Start() override { LoadKey(); }

 private:
  std::string localizedText_;
};

}  // namespace tolvar
