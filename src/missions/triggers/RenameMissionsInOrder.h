#pragma once
// An editing aid, not used in play: renumbers a level's mission objects in child order and shifts the
// mission numbers of the English texts' keys by `changeValue`, so that a mission can be put in between.
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace tolvar {

class RenameMissionsInOrder : public eng::Component {
 public:
  std::string format = "Mission{0}";
  std::string inputForEnglishUS;
  std::string outputForEnglishUS;
  std::string inputForSharedData;
  std::string outputForSharedData;
  int changeValue = 1;
  bool onlyChangeInputs = true;

  // Each direct child, in order, is named `format` with its 1-based number for "{0}".
  void RenameChilds();
  // Each line's "Mission" + n (n read after its first 7 characters) becomes "Mission" + (n + changeValue).
  void RenameOrderInEnglishUS();
  // Kept for the editor's menu; the shared data are renumbered by hand.
  void RenameOrdedInSharedData() {}
  // The leading decimal digits after the first `removeFirstLettersCount` characters; 0 for none.
  static int GetNumberFromString(std::string_view text, int removeFirstLettersCount);
};

}  // namespace tolvar
