#pragma once
// Localizes the widget on its own object by key, and registers the object so that a change of language
// localizes it again:
//   - a text widget shows the text of Key;
//   - a picture widget (Image) shows the sprite at filePath + the text of Key, and a raw-picture widget
//     (RawImage) the texture there; filePath is the text of the key "FilePath".
// A picture that cannot be found leaves the widget's picture as it was (the sprite library logs the
// path it looked for).
#include <string>

#include "platform/scene/Component.h"

namespace tolvar {

class XLocalize : public eng::Component {
 public:
  std::string Key;
  // Resource folder of pictures, from the key "FilePath" when a picture is localized.
  std::string filePath;

  void LoadKey();

 protected:
  void Start() override { LoadKey(); }
};

}  // namespace tolvar
