/*
 * Stores baked navigation meshes as files named by the key of their input, each with a 32-byte
 * header followed by the raw mesh bytes. Loading checks the header and the length before it
 * allocates and the checksum after it reads, and any mismatch gives an entry without data. Storing
 * writes a temporary file, renames it over the real one and then prunes the folder. Both
 * directions share the header offsets and the byte helpers, so a layout change has to be made in
 * both.
 */
#include "engine/nav/nav_cache.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/nav/nav_hash.h"

namespace kelto {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'K', 'N', 'A', 'V', 'M', 'S', 'H', '1'};
// Offsets: magic at 0, key at 8, size at 16, checksum at 24. A 1000-byte mesh therefore makes a
// file of 1032 bytes.
constexpr size_t kHeaderSize = 8 + 8 * 3;  // magic, key, size, checksum
// Far above any single-tile mesh; a larger length field is damage, not data.
constexpr uint64_t kMaxDataSize = 512ull * 1024 * 1024;

// Lowest byte first whatever the machine's own order: 0x0102 is written as 02 01 and six zeros.
void putU64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint64_t getU64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

// Pads the key to 16 hex digits, so key 0xab gives navmesh-00000000000000ab.bin. Pruning
// recognises files by this prefix and extension, so the two must change together.
std::string NavCache::fileFor(uint64_t key) const {
  return (fs::path(folder_) / fmt::format("navmesh-{:016x}.bin", key)).string();
}

NavCache::Entry NavCache::load(uint64_t key) const {
  Entry e;
  if (!enabled()) return e;
  const std::string file = fileFor(key);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return e;
  // Frees any bytes already read, then moves the entry out; `e` is spent afterwards, so each use
  // must return at once.
  auto damaged = [&e](std::string why) {
    e.status = Status::Damaged;
    e.data.reset();
    e.problem = std::move(why);
    return std::move(e);
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return damaged("cannot be opened");
  unsigned char header[kHeaderSize];
  if (!in.read(reinterpret_cast<char*>(header), kHeaderSize)) return damaged("too short");
  if (std::memcmp(header, kMagic, 8) != 0) return damaged("not a navigation cache file");
  // The key is checked inside the file too, so a file copied or renamed to another key's name is
  // refused.
  if (getU64(header + 8) != key) return damaged("made for other inputs");
  const uint64_t size = getU64(header + 16);
  const uint64_t checksum = getU64(header + 24);
  // Bounding the size first keeps a corrupt length from causing a huge allocation or overflowing
  // the sum below.
  if (size == 0 || size > kMaxDataSize) return damaged("bad length");
  const auto fileSize = fs::file_size(file, ec);
  if (ec || fileSize != kHeaderSize + size) return damaged("length does not match");
  e.data = NavMeshData::allocate(size);
  if (e.data.empty()) return damaged("out of memory");
  if (!in.read(reinterpret_cast<char*>(e.data.bytes()), static_cast<std::streamsize>(size)))
    return damaged("too short");
  if (fnv1a64(e.data.bytes(), size) != checksum) return damaged("checksum does not match");
  e.status = Status::Loaded;
  return e;
}

std::string NavCache::store(uint64_t key, const NavMeshData& data) const {
  if (!enabled() || data.empty()) return {};
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return fmt::format("cannot create {}: {}", folder_, ec.message());
  const std::string file = fileFor(key);
  // Beside the real file, so the rename stays within one folder.
  const std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return fmt::format("cannot write {}", tmp);
    unsigned char header[kHeaderSize];
    std::memcpy(header, kMagic, 8);
    putU64(header + 8, key);
    putU64(header + 16, data.size());
    putU64(header + 24, fnv1a64(data.bytes(), data.size()));
    out.write(reinterpret_cast<const char*>(header), kHeaderSize);
    out.write(reinterpret_cast<const char*>(data.bytes()), static_cast<std::streamsize>(data.size()));
    // Flushing brings out write errors, such as a full disk, while the temporary file can still be
    // dropped. The end of this block closes the stream before the rename.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(tmp, ec);
      return fmt::format("cannot write {}", tmp);
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    // A separate code, so that the cleanup does not overwrite the rename error reported below.
    std::error_code ignore;
    fs::remove(tmp, ignore);
    return fmt::format("cannot replace {}: {}", file, ec.message());
  }
  prune(file);
  return {};
}

void NavCache::prune(const std::string& keep) const {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (name.rfind("navmesh-", 0) != 0 || p.extension() != ".bin" || p == fs::path(keep)) continue;
    std::error_code tec;
    auto t = fs::last_write_time(p, tec);
    if (!tec) files.emplace_back(t, p);
  }
  // `files` leaves out the mesh just stored, which counts towards the limit. With 32 others the
  // loop removes only the oldest, leaving 31 plus the new one.
  if (files.size() < kMaxFiles) return;
  std::sort(files.begin(), files.end());
  for (size_t i = 0; i + kMaxFiles - 1 < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace kelto
