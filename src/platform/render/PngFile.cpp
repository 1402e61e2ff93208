/*
 * Turns a block of RGBA pixels into a PNG file through libpng. WritePngFile checks the input,
 * drops the alpha bytes if all are 255, builds a table of row pointers and passes it to Encode in
 * a WriteJob. When libpng reports an error, OnPngError stores the reason in that job and jumps
 * back into Encode, which frees the libpng structures and returns false.
 */
#include "platform/render/PngFile.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace eng {

namespace {

struct WriteJob {
  int width = 0;
  int height = 0;
  int channels = 4;
  png_bytep* rows = nullptr;
  char message[256] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<WriteJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof(job->message), "%s", message ? message : "unknown reason");
  // libpng requires that its error handler does not return, so the message is copied before this
  // jump.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame, so the library's long jump out of it on an error is safe.
bool Encode(std::FILE* out, WriteJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(job.message, sizeof(job.message), "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(job.message, sizeof(job.message), "out of memory");
    return false;
  }
  // Gives zero on the first pass; an error jumps back here with 1 and takes the cleanup branch. It
  // must come before the writing calls that may jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  // The fastest deflate level with the one-row "up" filter: city pictures repeat row to row, and
  // trying every filter on every row would cost more than the deflate itself.
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height), 8,
               job.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_rows(png, info, job.rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool AllOpaque(const uint8_t* rgba, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (rgba[i * 4 + 3] != 255) return false;
  }
  return true;
}

}  // namespace

bool WritePngFile(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string& error) {
  if (width <= 0 || height <= 0 || !rgba) {
    error = "no picture to write";
    return false;
  }
  // Widened before multiplying, since 50000 × 50000 would not fit in a 32-bit int.
  const size_t count = static_cast<size_t>(width) * height;
  WriteJob job;
  job.width = width;
  job.height = height;
  job.channels = AllOpaque(rgba, count) ? 3 : 4;
  std::vector<uint8_t> rgb;
  const uint8_t* source = rgba;
  if (job.channels == 3) {
    rgb.resize(count * 3);
    for (size_t i = 0; i < count; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    source = rgb.data();
  }
  const size_t stride = static_cast<size_t>(width) * job.channels;
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // The cast only satisfies libpng's non-const row type; the rows point into source, which must
  // outlive Encode.
  for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(source + static_cast<size_t>(y) * stride);
  job.rows = rows.data();

  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (!out) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = Encode(out, job);
  if (!ok) error = job.message;
  // Closing writes out buffered bytes, so a full disk may show only here. An earlier libpng
  // message is kept.
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  std::error_code ec;
  // The regular-file test keeps a device given as the path from being removed.
  if (!ok && std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
  return ok;
}

}  // namespace eng
