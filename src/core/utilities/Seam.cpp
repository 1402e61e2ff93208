/*
 * Keeps the list of living seams and logs the first call of an unset one. Constructors add to the
 * list and the destructor removes.
 */
#include "core/utilities/Seam.h"

#include <algorithm>
#include <string_view>

#include "platform/base/Log.h"

namespace tolvar {

namespace {

std::vector<const SeamBase*>& Registry() {
  // Built on first use, so static seams in other source files can register whatever the
  // initialization order, and it outlives them.
  static std::vector<const SeamBase*> seams;
  return seams;
}

// The caller's file from the source tree's top ("src/..."), or as the compiler gave it.
std::string_view SourcePath(std::string_view file) {
  const std::size_t src = file.rfind("/src/");
  return src == std::string_view::npos ? file : file.substr(src + 1);
}

}  // namespace

const std::vector<const SeamBase*>& SeamBase::All() { return Registry(); }

SeamBase::SeamBase(std::string name) : name_(std::move(name)) { Registry().push_back(this); }

// reported_ is not copied: the copy gives its own first warning.
SeamBase::SeamBase(const SeamBase& other) : name_(other.name_) { Registry().push_back(this); }

SeamBase& SeamBase::operator=(const SeamBase& other) {
  // The list stays as it is, since both seams are already in it.
  name_ = other.name_;
  reported_ = false;
  return *this;
}

SeamBase::~SeamBase() {
  auto& seams = Registry();
  seams.erase(std::remove(seams.begin(), seams.end(), this), seams.end());
}

void SeamBase::ReportUnset(const char* function, const char* file, int line) const {
  if (reported_) return;
  reported_ = true;
  eng::Log::Warning("[Seam] " + name_ + " has nothing installed; the call from " + function + " (" +
                    std::string(SourcePath(file)) + ":" + std::to_string(line) + ") does nothing");
}

}  // namespace tolvar
