#pragma once
// Writes what the devices do, frame by frame, as a file of timed input that InputScript reads back
// ("0.516667 key down W"): a run recorded with a fixed frame time replays exactly. Lines are written
// as their frame begins and flushed then, so a run cut short keeps what it recorded.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace eng {

class InputRecorder {
 public:
  // Opens (truncates) the file and writes the header lines, each given without its "# ". Throws
  // std::runtime_error naming the file when it cannot be written.
  InputRecorder(const std::filesystem::path& path, const std::vector<std::string>& header);

  // A device event of the frame being gathered, in the script's words ("key down W").
  void Add(std::string command) { pending_.push_back(std::move(command)); }
  // The frame that takes the gathered events begins at `now` (unscaled seconds); the first call sets
  // the recording's zero.
  void BeginFrame(double now);
  // The run ends in the frame that began last: a "quit" there ends the replay after the same frame.
  void Finish();

  const std::filesystem::path& path() const { return path_; }

 private:
  void Write(double time, const std::string& command);

  std::filesystem::path path_;
  std::ofstream out_;
  std::vector<std::string> pending_;
  bool started_ = false;
  bool finished_ = false;
  double start_ = 0, last_ = 0;
};

}  // namespace eng
