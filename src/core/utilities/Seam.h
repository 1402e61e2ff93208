#pragma once
// A place where one part of the game calls into another part that installs itself there (missions,
// the interface, the shop, impact effects). Calling a seam nobody installed does nothing and returns
// the empty value, as the part being absent requires, but the first such call logs a warning naming
// the seam and its caller, so a part that was built but not wired in does not pass for one that does
// not exist yet. Every seam is listed in Seam::All() while it lives. Main thread only.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tolvar {

class SeamBase {
 public:
  // Every seam alive, in the order they were made.
  static const std::vector<const SeamBase*>& All();

  const std::string& name() const { return name_; }
  virtual bool installed() const = 0;

 protected:
  explicit SeamBase(std::string name);
  SeamBase(const SeamBase& other);
  SeamBase& operator=(const SeamBase& other);
  ~SeamBase();

  // Logs, once per seam until it is next installed, that the call from that function, file and line
  // went nowhere.
  void ReportUnset(const char* function, const char* file, int line) const;
  void ForgetReport() { reported_ = false; }

 private:
  std::string name_;
  mutable bool reported_ = false;
};

template <class Signature>
class Seam;

template <class R, class... Args>
class Seam<R(Args...)> final : public SeamBase {
 public:
  using Function = std::function<R(Args...)>;

  // The name says where the seam lives, as "FlowHooks.setupMission".
  explicit Seam(std::string name) : SeamBase(std::move(name)) {}

  // Installs the part's entry (an empty function uninstalls it).
  Seam& operator=(Function function) {
    function_ = std::move(function);
    ForgetReport();
    return *this;
  }
  Seam& operator=(std::nullptr_t) { return *this = Function(); }

  bool installed() const override { return static_cast<bool>(function_); }
  explicit operator bool() const { return installed(); }

  // Calls the installed entry, or reports the first call of an unset seam and returns R{}. The trailing
  // parameters name the caller; they are filled in where the call is written.
  R operator()(Args... args, const char* callerFunction = __builtin_FUNCTION(),
               const char* callerFile = __builtin_FILE(), int callerLine = __builtin_LINE()) const {
    if (function_) return function_(std::forward<Args>(args)...);
    ReportUnset(callerFunction, callerFile, callerLine);
    if constexpr (!std::is_void_v<R>) return R{};
  }

 private:
  Function function_;
};

}  // namespace tolvar
