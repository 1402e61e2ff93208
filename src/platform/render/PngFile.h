#pragma once
// Writing RGBA8 pictures as PNG files, quickly: a fast compression level and one cheap row filter,
// since screenshots are taken during play. A picture whose alpha is opaque everywhere is written
// without its alpha channel.
#include <cstdint>
#include <filesystem>
#include <string>

namespace eng {

// Writes width × height RGBA pixels (rows from the top) to file. On failure returns false, sets error
// to the reason and leaves no partial file behind.
bool WritePngFile(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string& error);

}  // namespace eng
