#include "app/Application.h"

namespace tolvar {

int RunApplication(const std::vector<std::string>& args) {
  (void)args;
  return 0;
}

}  // namespace tolvar
