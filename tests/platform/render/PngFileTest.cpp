/*
 * Saves images built in memory as PNG files in the test's temp folder, then checks that they read
 * back byte for byte, start with the right signature, or are refused when they cannot be written.
 * Pattern supplies the pictures and TempFile the paths. Where an old file could hide a failure, it
 * is removed before saving.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace eng::test {
namespace {

// A pattern where every channel of every pixel differs from its neighbours, so swapped channels,
// flipped or shifted rows and a lost alpha channel all show.
Image Pattern(int width, int height, bool translucent) {
  Image img;
  img.width = width;
  img.height = height;
  // Four bytes per pixel in packed rows. The cast comes first so that the product is computed as
  // size_t and not as int.
  img.pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &img.pixels[(static_cast<size_t>(y) * width + x) * 4];
      // The casts wrap at 256. For x = 1, y = 2 the colour is 37 + 22 = 59, then 255 - 5 - 58 =
      // 192, then 3 × 53 = 159.
      p[0] = static_cast<uint8_t>(x * 37 + y * 11);
      p[1] = static_cast<uint8_t>(255 - x * 5 - y * 29);
      p[2] = static_cast<uint8_t>((x ^ y) * 53);
      // Pixel (0, 0) gets alpha 0, so each translucent picture has a fully clear pixel, and the
      // one-pixel case is nothing else.
      p[3] = translucent ? static_cast<uint8_t>((x * 71 + y * 13) % 256) : 255;
    }
  }
  return img;
}

std::filesystem::path TempFile(const std::string& name) { return std::filesystem::path(testing::TempDir()) / name; }

TEST(PngFileTest, WrittenPicturesReadBackIdentically) {
  struct Case {
    const char* name;
    int width, height;
    bool translucent;
  };
  const Case cases[] = {
      {"opaque, odd width", 7, 5, false}, {"see-through with fully clear pixels", 9, 4, true},
      {"one pixel", 1, 1, false},         {"one clear pixel", 1, 1, true},
      {"wide strip", 300, 2, false},      {"tall strip", 2, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image written = Pattern(c.width, c.height, c.translucent);
    std::filesystem::path file = TempFile("png_round_trip.png");
    std::filesystem::remove(file);
    ASSERT_TRUE(written.SavePng(file));
    Image read = Image::LoadFile(file);
    ASSERT_EQ(read.width, c.width);
    ASSERT_EQ(read.height, c.height);
    // All bytes must match, including the colour stored under fully clear pixels, so saving may
    // not blank those.
    EXPECT_TRUE(read.pixels == written.pixels);
  }
}

TEST(PngFileTest, FileStartsWithThePngSignature) {
  std::filesystem::path file = TempFile("png_signature.png");
  ASSERT_TRUE(Pattern(4, 3, false).SavePng(file));
  std::ifstream in(file, std::ios::binary);
  // Binary mode keeps the signature's line-ending bytes from being translated on platforms that do
  // so.
  std::vector<char> head(8);
  in.read(head.data(), 8);
  const std::vector<char> png = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  EXPECT_EQ(head, png);
}

TEST(PngFileTest, PicturesThatCannotBeWrittenAreRefusedAndLeaveNoFile) {
  const std::filesystem::path blocker = TempFile("png_blocker_file");
  { std::ofstream(blocker) << "a file where a folder would be"; }
  Image short_pixels = Pattern(4, 4, false);
  // A 4 × 4 picture needs 64 bytes; 20 cover just five pixels, so the size and the data disagree.
  short_pixels.pixels.resize(20);
  struct Case {
    const char* name;
    Image image;
    std::filesystem::path file;
    bool fileIsAFolder;
  };
  const Case cases[] = {
      {"no pixels", Image{}, TempFile("png_empty.png"), false},
      {"fewer pixels than its size", short_pixels, TempFile("png_short.png"), false},
      {"inside a path that is a file", Pattern(2, 2, false), blocker / "shot.png", false},
      {"a folder in the file's place", Pattern(2, 2, false), std::filesystem::path(testing::TempDir()), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // The error_code form keeps remove from throwing when the path runs through a plain file. The
    // folder case is left out because its path is the temp folder itself.
    if (!c.fileIsAFolder) std::filesystem::remove(c.file, ec);
    EXPECT_FALSE(c.image.SavePng(c.file));
    if (!c.fileIsAFolder) {
      EXPECT_FALSE(std::filesystem::exists(c.file, ec));
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(testing::TempDir())) << "a folder in the way is left alone";
}

}  // namespace
}  // namespace eng::test
