#pragma once
// Keeps a built navigation mesh in a file next to the level so the next start loads it instead of
// building it again. The file carries a key, a hash of the input geometry and the settings; a file
// with another key (the level changed) or a damaged one is rebuilt and rewritten, with a warning
// naming the file.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/navigation/NavMeshBuilder.h"

namespace eng {

class NavMeshCache {
 public:
  enum class Source { None, Cache, Built };
  enum class LoadResult { Loaded, Missing, Stale, Damaged };

  explicit NavMeshCache(std::filesystem::path file) : file_(std::move(file)) {}

  // The cached mesh when the file holds one for this input, otherwise a fresh build (saved to the
  // file). nullptr only when the build itself fails.
  std::unique_ptr<NavMesh> LoadOrBuild(const NavGeometry& geometry, const NavMeshSettings& settings,
                                       const NavMeshBuilder::Progress& progress = {});

  Source LastSource() const { return lastSource_; }
  bool LoadedFromCache() const { return lastSource_ == Source::Cache; }
  int LoadCount() const { return loads_; }
  int BuildCount() const { return builds_; }
  const std::filesystem::path& File() const { return file_; }

  // FNV-1a 64 over the geometry's floats, indices, flags, blockers and the settings.
  static uint64_t Key(const NavGeometry& geometry, const NavMeshSettings& settings);
  // Writes every tile (through a temporary file and a rename). False with a warning on failure.
  static bool Save(const NavMesh& mesh, uint64_t key, const std::filesystem::path& file);
  // The mesh in the file when its key matches; `result` tells a missing, stale or damaged file apart.
  static std::unique_ptr<NavMesh> Load(const std::filesystem::path& file, uint64_t key, const NavMeshSettings& settings,
                                       LoadResult* result = nullptr);

 private:
  std::filesystem::path file_;
  Source lastSource_ = Source::None;
  int loads_ = 0;
  int builds_ = 0;
};

}  // namespace eng
