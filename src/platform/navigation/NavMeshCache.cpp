/*
 * Turns a navigation mesh into one binary file and back, and builds a new mesh when the file can't
 * serve. The layout is magic, format version, key, Detour parameters, bounds and tile count, then
 * each tile as a 32-bit size and its bytes, closed by a 64-bit checksum over everything before it.
 * Save and Load must agree on that order field by field. LoadOrBuild hashes the input into a key,
 * tries Load with it, and otherwise builds and saves under the same key.
 */
#include "platform/navigation/NavMeshCache.h"

#include <DetourAlloc.h>

#include <unistd.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/base/Fingerprint.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavMeshImpl.h"

namespace eng {
namespace {

constexpr char kMagic[4] = {'T', 'N', 'A', 'V'};
// Load reports a file with another number as stale, so raise this when the order or type of the
// saved fields changes.
constexpr uint32_t kFormatVersion = 1;
// Bump when the builder starts producing different meshes from the same input.
constexpr uint32_t kBuilderVersion = 2;
// Gathers the whole file in memory, so the checksum can be taken over finished bytes before the
// disk is touched.
class Writer {
 public:
  // Copies the object's bytes as they lie in memory, so T must be trivially copyable and hold no
  // pointers.
  template <typename T>
  void Value(const T& v) {
    Bytes(&v, sizeof(T));
  }
  void Bytes(const void* data, size_t size) { out_.append(static_cast<const char*>(data), size); }
  const std::string& Text() const { return out_; }

 private:
  std::string out_;
};

// Reads the file's bytes in order; the first short read marks the file damaged at that offset.
class Reader {
 public:
  explicit Reader(const std::string& in, size_t end) : in_(in), end_(end) {}
  template <typename T>
  bool Value(T& v) {
    return Bytes(&v, sizeof(T));
  }
  // Subtracting keeps the test from overflowing, as pos_ never passes end_. A short read changes
  // neither pos_ nor the output: with 10 bytes left, asking for 12 fails and the offset stays put.
  bool Bytes(void* out, size_t size) {
    if (end_ - pos_ < size) return false;
    std::memcpy(out, in_.data() + pos_, size);
    pos_ += size;
    return true;
  }
  size_t Offset() const { return pos_; }
  size_t Remaining() const { return end_ - pos_; }

 private:
  // Only a reference, so the string must outlive the reader.
  const std::string& in_;
  size_t end_;
  size_t pos_ = 0;
};

uint64_t Checksum(const char* data, size_t size) {
  Fingerprint f;
  f.Bytes(data, size);
  return f.value();
}

void WarnDamaged(const std::filesystem::path& file, const std::string& why) {
  Log::Warning("[NavMeshCache] navigation cache '" + file.string() + "' is damaged (" + why + "); rebuilding");
}

}  // namespace

// Each count is hashed before its list, so that entries moving from one list to the next can't
// produce the same byte stream.
uint64_t NavMeshCache::Key(const NavGeometry& geometry, const NavMeshSettings& s) {
  Fingerprint f;
  f.Value(kBuilderVersion);
  f.Value(static_cast<uint64_t>(geometry.Vertices().size()));
  f.Bytes(geometry.Vertices().data(), geometry.Vertices().size() * sizeof(float));
  f.Value(static_cast<uint64_t>(geometry.Indices().size()));
  f.Bytes(geometry.Indices().data(), geometry.Indices().size() * sizeof(int));
  f.Bytes(geometry.Walkable().data(), geometry.Walkable().size());
  f.Value(static_cast<uint64_t>(geometry.Blockers().size()));
  for (const NavBlocker& b : geometry.Blockers()) {
    f.Value(b.center);
    f.Value(b.extents);
    f.Value(b.yawDegrees);
  }
  f.Value(static_cast<uint64_t>(geometry.AreaVolumes().size()));
  for (const NavAreaVolume& v : geometry.AreaVolumes()) {
    f.Value(v.center);
    f.Value(v.extents);
    f.Value(v.yawDegrees);
    f.Value(v.area);
  }
  f.Value(static_cast<uint64_t>(geometry.AreaBorders().size()));
  for (const NavAreaBorder& b : geometry.AreaBorders()) {
    f.Value(b.area);
    f.Value(b.borderArea);
    f.Value(b.width);
  }
  // The flag is hashed even without bounds, which keeps an unbounded level apart from a bounded
  // one.
  const bool bounded = geometry.BuildBounds().has_value();
  f.Value(bounded);
  if (bounded) {
    f.Value(geometry.BuildBounds()->center);
    f.Value(geometry.BuildBounds()->extents);
  }
  // A field added to NavMeshSettings has to be hashed here too; otherwise changing it would still
  // load the old mesh. The integer tileSize follows separately because this list holds floats.
  for (float v :
       {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope, s.regionMinSize,
        s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError}) {
    f.Value(v);
  }
  f.Value(s.tileSize);
  return f.value();
}

bool NavMeshCache::Save(const NavMesh& mesh, uint64_t key, const std::filesystem::path& file) {
  const dtNavMesh& m = *mesh.GetImpl().mesh;
  const dtNavMeshParams& params = *m.getParams();
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.Value(kFormatVersion);
  w.Value(key);
  w.Value(params);
  w.Value(mesh.GetImpl().bounds);
  // The count precedes the tiles in the file, hence two passes. Both must skip the same empty
  // slots, or Load would read the wrong number of tiles.
  uint32_t tileCount = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (tile && tile->header && tile->dataSize > 0) ++tileCount;
  }
  w.Value(tileCount);
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (!tile || !tile->header || tile->dataSize <= 0) continue;
    w.Value(static_cast<uint32_t>(tile->dataSize));
    w.Bytes(tile->data, static_cast<size_t>(tile->dataSize));
  }
  w.Value(Checksum(w.Text().data(), w.Text().size()));

  std::error_code ec;
  // The error isn't tested here: if the folder is still missing, opening the temporary file fails
  // and that is reported.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  // The temporary file sits beside the target, so the rename stays on one file system and readers
  // see the old file or the new one. The process id keeps two processes from writing the same
  // temporary file.
  temp += ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(w.Text().data(), static_cast<std::streamsize>(w.Text().size()));
    // Flushing first makes a failed write of buffered bytes show in the stream state. The
    // enclosing block then closes the file before the rename.
    out.flush();
    if (!out) {
      Log::Warning("[NavMeshCache] could not write navigation cache '" + file.string() + "'");
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Log::Warning("[NavMeshCache] could not write navigation cache '" + file.string() + "': " + ec.message());
    // This overwrites ec, so the message has to be logged first.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::unique_ptr<NavMesh> NavMeshCache::Load(const std::filesystem::path& file, uint64_t key,
                                            const NavMeshSettings& settings, LoadResult* result) {
  auto fail = [&](LoadResult r) -> std::unique_ptr<NavMesh> {
    if (result) *result = r;
    return nullptr;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(LoadResult::Missing);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string bytes = buffer.str();

  constexpr size_t kHeader = sizeof kMagic + sizeof(uint32_t) + sizeof(uint64_t);
  char magic[4] = {};
  uint32_t version = 0;
  uint64_t fileKey = 0;
  Reader head(bytes, bytes.size());
  // The header takes 4 + 4 + 8 = 16 bytes and the checksum 8, so a file under 24 bytes is refused.
  // That also keeps the bodyEnd subtraction below from wrapping.
  if (bytes.size() < kHeader + sizeof(uint64_t) || !head.Bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) {
    WarnDamaged(file, "not a navigation cache");
    return fail(LoadResult::Damaged);
  }
  head.Value(version);
  head.Value(fileKey);
  // Tested before the checksum, so an intact file from another level version counts as stale, not
  // damaged.
  if (version != kFormatVersion || fileKey != key) {
    Log::Warning("[NavMeshCache] navigation cache '" + file.string() +
                 "' was built from other geometry or settings; rebuilding");
    return fail(LoadResult::Stale);
  }
  const size_t bodyEnd = bytes.size() - sizeof(uint64_t);
  uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + bodyEnd, sizeof stored);
  if (stored != Checksum(bytes.data(), bodyEnd)) {
    WarnDamaged(file, "checksum mismatch");
    return fail(LoadResult::Damaged);
  }

  // This reader ends at the checksum, so tile data can't run into it. The first three reads only
  // step over fields checked above.
  Reader r(bytes, bodyEnd);
  r.Bytes(magic, 4);
  r.Value(version);
  r.Value(fileKey);
  dtNavMeshParams params{};
  Bounds bounds;
  uint32_t tileCount = 0;
  if (!r.Value(params) || !r.Value(bounds) || !r.Value(tileCount)) {
    WarnDamaged(file, "header cut short at byte " + std::to_string(r.Offset()));
    return fail(LoadResult::Damaged);
  }
  auto impl = std::make_unique<NavMesh::Impl>();
  impl->settings = settings;
  impl->bounds = bounds;
  if (!impl->Init(params)) {
    WarnDamaged(file, "bad tile layout");
    return fail(LoadResult::Damaged);
  }
  for (uint32_t i = 0; i < tileCount; ++i) {
    const size_t at = r.Offset();
    uint32_t size = 0;
    // Checking the size against the remaining bytes before allocating bounds the allocation by the
    // file's length and means the read below can't come up short.
    if (!r.Value(size) || size == 0 || size > r.Remaining()) {
      WarnDamaged(file, "tile " + std::to_string(i) + " cut short at byte " + std::to_string(at));
      return fail(LoadResult::Damaged);
    }
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    r.Bytes(data, size);
    // With DT_TILE_FREE_DATA the mesh owns the buffer once addTile succeeds; after a failure it
    // still belongs to this function, which frees it.
    if (dtStatusFailed(impl->mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      WarnDamaged(file, "tile " + std::to_string(i) + " at byte " + std::to_string(at) + " rejected");
      return fail(LoadResult::Damaged);
    }
  }
  if (r.Remaining() != 0 || !impl->InitQuery()) {
    WarnDamaged(file, "unexpected data at byte " + std::to_string(r.Offset()));
    return fail(LoadResult::Damaged);
  }
  if (result) *result = LoadResult::Loaded;
  return std::make_unique<NavMesh>(std::move(impl));
}

std::unique_ptr<NavMesh> NavMeshCache::LoadOrBuild(const NavGeometry& geometry, const NavMeshSettings& settings,
                                                   const NavMeshBuilder::Progress& progress) {
  const uint64_t key = Key(geometry, settings);
  if (auto mesh = Load(file_, key, settings)) {
    lastSource_ = Source::Cache;
    ++loads_;
    // The builder doesn't run on a cache hit, so completion is reported here once.
    if (progress) progress(1.0f);
    return mesh;
  }
  auto mesh = NavMeshBuilder(settings).Build(geometry, progress);
  lastSource_ = mesh ? Source::Built : Source::None;
  if (!mesh) return nullptr;
  ++builds_;
  // The result is ignored because a failed save costs only another build next time; the mesh is
  // still good to return.
  Save(*mesh, key, file_);
  return mesh;
}

}  // namespace eng
