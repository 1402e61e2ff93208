#pragma once
// Parsing JSON text from outside the program (scene, template, controller, bindings and preference
// files) with one set of guarantees: every fault, a number too large for a double included, is a
// JsonTextError with the line and column where reading stopped, and nesting deeper than a limit is
// refused before it can exhaust the stack of code that walks the tree.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

class JsonTextError : public std::runtime_error {
 public:
  // what() is "line L, column C: <problem>"; readers prefix their file name.
  JsonTextError(std::size_t line, std::size_t column, std::size_t byte, const std::string& problem,
                bool numberOverflow = false);

  std::size_t Line() const { return line_; }
  std::size_t Column() const { return column_; }
  // Offset of the byte where reading stopped; for a number too large, of the number's first byte.
  std::size_t Byte() const { return byte_; }
  // The fault is a number outside the range of a double.
  bool NumberOverflow() const { return numberOverflow_; }
  // The fault without its place.
  const std::string& Problem() const { return problem_; }

 private:
  std::size_t line_;
  std::size_t column_;
  std::size_t byte_;
  bool numberOverflow_;
  std::string problem_;
};

struct JsonTextOptions {
  bool allowComments = false;
  // Objects and arrays open at once, at most.
  int maxDepth = 512;
};

// The parsed text; raises JsonTextError on any fault.
nlohmann::json ParseJsonText(std::string_view text, const JsonTextOptions& options = {});

}  // namespace eng
