#include "engine/store/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace kelto {
namespace {

namespace fs = std::filesystem;

// Registration order matters: loadAny tries kinds in the order their modules
// registered them. A function-local static so registrars in other archives can
// run before this file's own statics.
std::vector<std::pair<std::string, Resources::Loader>>& loaderTable() {
  static std::vector<std::pair<std::string, Resources::Loader>> table;
  return table;
}

const Resources::Loader* findLoader(std::string_view kind) {
  for (auto& [name, loader] : loaderTable()) {
    if (name == kind) return &loader;
  }
  return nullptr;
}

bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::shared_ptr<Resource> loadText(const std::string&, const std::string& path, Resources& self) {
  std::string file = self.findFile(path, {".txt", ".json", ".yaml", ".yml", ".csv", ".md", ""});
  if (file.empty()) return nullptr;
  std::string text;
  if (!Resources::readFile(file, text)) {
    self.log().errorf("Resources: cannot read {}", file);
    return nullptr;
  }
  // Editors on some platforms start UTF-8 files with a byte-order mark; the
  // text the game compares and parses never wants it.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return std::make_shared<TextResource>(std::move(text));
}

const ResourceLoaderRegistrar textRegistrar{TextResource::kKind, loadText};

}  // namespace

Resources::Resources(std::string assetsDir, Log& log) : assetsDir_(std::move(assetsDir)), log_(log) {}

std::string Resources::checkPath(std::string_view path) {
  if (path.empty()) return "the path is empty";
  if (path.find('\0') != std::string_view::npos) return "the path contains a NUL character";
  if (path.front() == '/' || path.front() == '\\') return "the path is absolute";
  if (path.size() >= 2 && path[1] == ':') return "the path names a drive";
  // Either separator counts: a path written on another platform must not
  // climb out either.
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return "the path leaves the assets folder";
    start = end + 1;
  }
  return {};
}

bool Resources::readFile(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

std::string Resources::findFile(const std::string& path, std::initializer_list<const char*> extensions) const {
  if (!checkPath(path).empty()) return {};
  fs::path base = fs::path(assetsDir_) / path;
  for (const char* ext : extensions) {
    fs::path candidate = base;
    candidate += ext;
    if (isRegularFile(candidate)) return candidate.string();
  }
  return {};
}

std::shared_ptr<Resource> Resources::load(std::string_view kind, const std::string& path) {
  std::string why = checkPath(path);
  if (!why.empty()) {
    log_.errorf("Resources: refused to load {} \"{}\": {}", kind, path, why);
    return nullptr;
  }
  auto key = std::make_pair(std::string(kind), path);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const Loader* loader = findLoader(kind);
  if (!loader) {
    log_.errorf("Resources: no loader for the kind {}", kind);
    return nullptr;
  }
  std::shared_ptr<Resource> res = (*loader)(assetsDir_, path, *this);
  // Misses are not cached: a test or tool may write the file afterwards.
  if (!res) return nullptr;
  if (res->path().empty()) res->setPath(path);
  cache_.emplace(std::move(key), res);
  return res;
}

std::shared_ptr<Resource> Resources::loadAny(const std::string& path) {
  std::string why = checkPath(path);
  if (!why.empty()) {
    log_.errorf("Resources: refused to load \"{}\": {}", path, why);
    return nullptr;
  }
  // Copy the names: a loader may register further kinds while it runs.
  std::vector<std::string> kinds;
  for (auto& entry : loaderTable()) kinds.push_back(entry.first);
  for (const auto& kind : kinds) {
    if (auto res = load(kind, path)) return res;
  }
  return nullptr;
}

bool Resources::knowsKind(std::string_view kind) { return findLoader(kind) != nullptr; }

std::vector<std::string> Resources::kinds() {
  std::vector<std::string> out;
  for (auto& entry : loaderTable()) out.push_back(entry.first);
  return out;
}

void Resources::registerLoader(std::string kind, Loader loader) {
  for (auto& entry : loaderTable()) {
    if (entry.first == kind) {
      entry.second = std::move(loader);
      return;
    }
  }
  loaderTable().emplace_back(std::move(kind), std::move(loader));
}

}  // namespace kelto
