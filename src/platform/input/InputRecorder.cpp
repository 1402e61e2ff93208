/*
 * Collects commands between frames and writes them with the time of the next BeginFrame, measured
 * from the first one. Finish adds the closing line at the last frame's time, after which both
 * calls do nothing.
 */
#include "platform/input/InputRecorder.h"

#include <cstdio>
#include <stdexcept>

namespace eng {

InputRecorder::InputRecorder(const std::filesystem::path& path, const std::vector<std::string>& header)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
  if (!out_) throw std::runtime_error(path.string() + ": cannot write the input recording");
  for (const std::string& line : header) out_ << "# " << line << "\n";
  out_.flush();
}

void InputRecorder::BeginFrame(double now) {
  if (finished_) return;
  if (!started_) {
    started_ = true;
    start_ = now;
  }
  last_ = now - start_;
  // Commands gathered before the first frame get time 0.
  for (const std::string& command : pending_) Write(last_, command);
  if (!pending_.empty()) out_.flush();
  pending_.clear();
}

void InputRecorder::Finish() {
  if (finished_) return;
  finished_ = true;
  // Commands still pending are not written, because no frame took them.
  Write(last_, "quit");
  out_.flush();
}

void InputRecorder::Write(double time, const std::string& command) {
  // Nine decimals: the replay compares times with the frames' own sums, to 10 microseconds.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.9f", time);
  out_ << stamp << " " << command << "\n";
}

}  // namespace eng
