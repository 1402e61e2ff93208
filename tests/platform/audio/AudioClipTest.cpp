/*
 * Checks the WAV encoder and decoder in memory, then the clip library on files in a temporary
 * directory. Valid bytes come from EncodeWav16, and several broken files are made by cutting or
 * overwriting them, so the byte offsets used here depend on the header it writes. The library
 * tests write a file first, create a library on the directory and then load by resource path,
 * without the .wav ending.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/base/Log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Gives a test an empty directory named after it and removes it at the end. It must be created
// inside a running test, since current_test_info() is null outside one. Files left by a run that
// was cut short are deleted first.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("tolvar_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns the decoder's message, or an empty string if the bytes decode, which makes the caller's
// searches for file name and fault fail.
std::string DecodeError(const std::vector<uint8_t>& bytes) {
  try {
    AudioClip::DecodeWav(bytes, "Audio/SFX/Broken.wav");
  } catch (const AudioError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(AudioClip, WavRoundTripKeepsRateChannelsAndSamples) {
  std::vector<float> stereo = {0.5f, -0.5f, 0.25f, -0.25f, 0.0f, 1.0f};
  auto clip = AudioClip::DecodeWav(AudioClip::EncodeWav16(stereo, 22050, 2), "x.wav");
  EXPECT_EQ(clip->SampleRate(), 22050);
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frames(), 3);
  EXPECT_NEAR(clip->Length(), 3.0f / 22050.0f, 1e-9f);
  // The tolerance is two 16-bit steps of 1/32768. It allows for rounding and for 1.0, which lies
  // one step above the largest 16-bit value, 32767.
  for (size_t i = 0; i < stereo.size(); ++i) EXPECT_NEAR(clip->Samples()[i], stereo[i], 1.0f / 16384) << i;

  auto mono = AudioClip::DecodeWav(AudioClip::EncodeWav16(std::vector<float>(44100, 0.1f), 44100, 1), "y.wav");
  EXPECT_EQ(mono->Channels(), 1);
  EXPECT_FLOAT_EQ(mono->Length(), 1.0f);
}

TEST(AudioClip, SkipsUnknownChunksAndOddPadding) {
  auto bytes = AudioClip::EncodeWav16({0.5f, 0.5f}, 8000, 1);
  // Insert a 3-byte "LIST" chunk (padded to 4) between "fmt " and "data".
  std::vector<uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // 36 is the end of "fmt ": 12 bytes of RIFF header, 8 of chunk header and 16 of format data. The
  // inserted size field says 3 and leaves out the padding byte, so a reader that moved on by 3
  // would miss the "data" id by one byte.
  bytes.insert(bytes.begin() + 36, extra.begin(), extra.end());
  auto clip = AudioClip::DecodeWav(bytes, "z.wav");
  EXPECT_EQ(clip->Frames(), 2);
}

TEST(AudioClip, BadWavNamesTheFileAndTheFault) {
  auto good = AudioClip::EncodeWav16({0.5f, 0.5f}, 8000, 1);
  auto withFormat = [&](uint16_t format, uint16_t channels, uint16_t bits) {
    auto b = good;
    // Header offsets, low byte first: format tag at 20, channel count at 22, bits per sample at
    // 34. One byte is enough for the last two, as their high bytes are already 0.
    b[20] = static_cast<uint8_t>(format);
    b[21] = static_cast<uint8_t>(format >> 8);
    b[22] = static_cast<uint8_t>(channels);
    b[34] = static_cast<uint8_t>(bits);
    return b;
  };
  std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
  std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* fault;
  };
  for (const Case& c :
       {Case{"empty", {}, "not a RIFF/WAVE file"}, Case{"text", text, "not a RIFF/WAVE file"},
        Case{"float samples", withFormat(3, 1, 32), "format 3 is not PCM"},
        Case{"8-bit", withFormat(1, 1, 8), "8-bit samples"}, Case{"six channels", withFormat(1, 6, 16), "6 channels"},
        Case{"no data chunk", noData, "no 'data' chunk"}}) {
    std::string message = DecodeError(c.bytes);
    EXPECT_NE(message.find("Audio/SFX/Broken.wav"), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << c.what << ": " << message;
  }
}

TEST(AudioClipLibrary, LoadsByResourcePathAndCaches) {
  TempDir dir;
  WriteFile(dir.path() / "Audio/SFX/Interface/Select.wav", AudioClip::EncodeWav16({0.1f, 0.2f, 0.3f}, 22050, 1));
  AudioClipLibrary library(dir.path());
  auto clip = library.Load("Audio/SFX/Interface/Select");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "Select");
  EXPECT_EQ(clip->ResourcePath(), "Audio/SFX/Interface/Select");
  EXPECT_EQ(clip->Frames(), 3);
  // Compares pointers: the second Load returns the same clip and not a new copy.
  EXPECT_EQ(library.Load("Audio/SFX/Interface/Select"), clip);
  EXPECT_EQ(library.CachedCount(), 1u);
  EXPECT_TRUE(library.Exists("Audio/SFX/Interface/Select"));
}

TEST(AudioClipLibrary, MissingClipIsQuietAndBrokenClipIsReportedOnce) {
  TempDir dir;
  // A RIFF/WAVE header with no chunks after it, so the file is found but cannot be decoded.
  WriteFile(dir.path() / "Audio/Music/Broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  AudioClipLibrary library(dir.path());
  LogCapture log;
  EXPECT_EQ(library.Load("Audio/SFX/Nowhere"), nullptr);
  EXPECT_FALSE(library.Exists("Audio/SFX/Nowhere"));
  EXPECT_TRUE(log.Entries().empty());

  EXPECT_EQ(library.Load("Audio/Music/Broken"), nullptr);
  EXPECT_EQ(library.Load("Audio/Music/Broken"), nullptr);
  auto entries = log.Entries();
  // One entry for the whole test: none for the missing clip, and one for two loads of the broken
  // one.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::Error);
  EXPECT_NE(entries[0].message.find((dir.path() / "Audio/Music/Broken.wav").string()), std::string::npos)
      << entries[0].message;
}
