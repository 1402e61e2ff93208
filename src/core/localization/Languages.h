#pragma once
// Chooses the language at start-up. The game always runs in "English (US)".
namespace tolvar {

class Languages {
 public:
  Languages() = delete;
  static void Init();
};

}  // namespace tolvar
