/*
 * Holds sound as interleaved float samples and converts between these and 16-bit PCM WAV bytes.
 * LoadWav reads a whole file and hands it to DecodeWav, which walks the RIFF chunks, checks the
 * format and builds a clip through the constructor; EncodeWav16 goes the other way from raw
 * samples and needs no clip. Unusable input is reported by throwing AudioError. WAV numbers are
 * little-endian, so the helpers assemble them byte by byte, whatever the host's byte order.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// The top byte is made unsigned before its shift, because from 0x80 up it would reach the sign bit
// of an int.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
  if (sampleRate_ <= 0 || channels_ < 1 || channels_ > 2) {
    throw AudioError("Audio clip '" + name_ + "': needs a positive sample rate and 1 or 2 channels");
  }
  // The division drops an incomplete last frame, and the resize trims the samples to match: 7
  // stereo samples give 3 frames and keep 6.
  frames_ = static_cast<int64_t>(samples_.size()) / channels_;
  samples_.resize(frames_ * channels_);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AudioError("Cannot open sound file " + file.string());
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = DecodeWav(bytes, file.string());
  clip->SetName(file.stem().string());
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::vector<uint8_t>& bytes, const std::string& fileName) {
  auto fail = [&](const std::string& what) -> AudioError {
    return AudioError("Bad WAV file " + fileName + ": " + what);
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    throw fail("not a RIFF/WAVE file");
  }
  int channels = 0, rate = 0, bits = 0, format = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    size_t size = ReadU32(chunk + 4);
    size_t body = pos + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Both the declared size and the bytes really present must cover the 16 bytes of fields read
      // below.
      if (size < 16 || body + 16 > bytes.size()) throw fail("'fmt ' chunk is too short");
      format = ReadU16(bytes.data() + body);
      channels = ReadU16(bytes.data() + body + 2);
      rate = static_cast<int>(ReadU32(bytes.data() + body + 4));
      bits = ReadU16(bytes.data() + body + 14);
      // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID.
      if (format == 0xFFFE && size >= 26 && body + 26 <= bytes.size()) format = ReadU16(bytes.data() + body + 24);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes.data() + body;
      // Some writers leave the size open (0 or too large) when streaming; take what is there.
      dataSize = std::min(size, bytes.size() - std::min(body, bytes.size()));
      if (size == 0) dataSize = bytes.size() - body;
    }
    // Chunks start at even offsets, and the pad byte is not counted in the size: a body at 44 with
    // size 5 puts the next chunk at 50.
    pos = body + size + (size & 1);
  }
  // Checked after the walk, so the 'fmt ' and 'data' chunks may come in either order.
  if (format == 0) throw fail("no 'fmt ' chunk");
  if (format != 1) throw fail("format " + std::to_string(format) + " is not PCM");
  if (bits != 16) throw fail(std::to_string(bits) + "-bit samples (only 16-bit PCM is read)");
  if (channels != 1 && channels != 2) throw fail(std::to_string(channels) + " channels (only mono or stereo)");
  if (rate <= 0 || rate > 384000) throw fail("sample rate " + std::to_string(rate));
  if (!data) throw fail("no 'data' chunk");
  size_t count = dataSize / 2;
  // Keeps whole frames: 11 data bytes in stereo hold 5 samples, cut to 4.
  count -= count % channels;
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    auto v = static_cast<int16_t>(ReadU16(data + 2 * i));
    samples[i] = static_cast<float>(v) / 32768.0f;
  }
  std::string name = std::filesystem::path(fileName).stem().string();
  return std::make_shared<AudioClip>(name, rate, channels, std::move(samples));
}

std::vector<uint8_t> AudioClip::EncodeWav16(const std::vector<float>& samples, int sampleRate, int channels) {
  std::vector<uint8_t> out;
  auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header, hence 36 of the 44 header bytes plus the data.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, static_cast<uint16_t>(channels));
  PutU32(out, static_cast<uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  PutU32(out, static_cast<uint32_t>(sampleRate * channels * 2));
  PutU16(out, static_cast<uint16_t>(channels * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (float s : samples) {
    float c = std::clamp(s, -1.0f, 1.0f);
    // The clamp keeps the scaled value within int16_t. Full scale is 32767 here but 32768 when
    // decoding, so 1.0 comes back as about 0.99997.
    auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
    PutU16(out, static_cast<uint16_t>(v));
  }
  return out;
}

}  // namespace eng
