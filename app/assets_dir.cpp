/*
 * Finds the assets folder by trying places near the executable first, then the working directory,
 * and taking the first that holds the build list.
 */
#include "app/assets_dir.h"

#include <filesystem>
#include <system_error>

namespace kelto {
namespace fs = std::filesystem;

std::string executableDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // A null argv0 becomes ".", whose parent once made absolute is the working directory.
  if (ec || exe.empty()) exe = fs::absolute(argv0 ? argv0 : ".", ec);
  return exe.parent_path().string();
}

std::optional<std::string> findAssetsDir(const std::string& exeDir, std::vector<std::string>& tried) {
  std::vector<fs::path> candidates;
  if (!exeDir.empty()) {
    fs::path e(exeDir);
    candidates = {e / "assets", e / ".." / "assets", e / ".." / "share" / "kelto" / "assets"};
  }
  candidates.emplace_back(fs::current_path() / "assets");
#ifdef KELTO_SOURCE_ASSETS
  candidates.emplace_back(KELTO_SOURCE_ASSETS);
#endif
  for (auto& c : candidates) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(c, ec);
    // A path that cannot be resolved is still tried and listed as written.
    if (ec) p = c;
    tried.push_back(p.string());
    if (fs::is_regular_file(p / kBuildListFile, ec)) return p.string();
  }
  return std::nullopt;
}

}  // namespace kelto
