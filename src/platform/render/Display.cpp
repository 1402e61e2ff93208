/*
 * Keeps the default screen settings within usable bounds and asks the operating system how much
 * memory there is.
 */
#include "platform/render/Display.h"

#include <unistd.h>

namespace eng {

void Display::SetResolution(int width, int height, bool fullScreen) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
  fullScreen_ = fullScreen;
}

std::vector<Resolution> Display::resolutions() const {
  return {{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
}

int Display::SystemMemoryMB() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long size = sysconf(_SC_PAGE_SIZE);
  // Unknown values give 0. For example, 4194304 pages of 4096 bytes give 16384.
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

}  // namespace eng
