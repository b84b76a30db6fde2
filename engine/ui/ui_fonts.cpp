/*
 * Finds and loads the two UI fonts on first request and keeps them for the life of the world
 * service. A request goes through a slot that remembers both the loaded font and the fact that it
 * was tried.
 */
#include "engine/ui/ui_fonts.h"

#include <cstdlib>
#include <filesystem>

#include "engine/store/resources.h"

namespace kelto {

UIFonts& UIFonts::of(World& world) {
  if (auto* f = world.service<UIFonts>()) return *f;
  return world.setService(std::make_unique<UIFonts>(world));
}

std::vector<std::string> UIFonts::searchFolders() const {
  std::vector<std::string> dirs;
  if (auto* r = world_.service<Resources>()) dirs.push_back(r->assetsDir() + "/Fonts");
  // An empty variable counts as unset; it would otherwise add "/Fonts" at the file system root.
  if (const char* b = std::getenv("KELTO_BUILD_ASSETS"); b && *b) dirs.push_back(std::string(b) + "/Fonts");
#ifdef KELTO_BUILD_ASSETS_DIR
  dirs.push_back(std::string(KELTO_BUILD_ASSETS_DIR) + "/Fonts");
#endif
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  return dirs;
}

std::string UIFonts::findFont(const std::string& fileName) const {
  std::error_code ec;
  for (const std::string& d : searchFolders()) {
    std::string p = d + "/" + fileName;
    // With the error code overload, a folder that cannot be read is passed over instead of
    // throwing.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

Font* UIFonts::get(int slot, const char* fileName) {
  if (fonts_[slot] || tried_[slot]) return fonts_[slot].get();
  // Marked before the search, so a missing file costs one search and one log entry, not one per
  // frame.
  tried_[slot] = true;
  std::string path = findFont(fileName);
  if (path.empty()) {
    std::string where;
    for (const std::string& d : searchFolders()) where += (where.empty() ? "" : ", ") + d;
    world_.log().errorf("UI font {} not found (looked in {}); texts are not drawn", fileName, where);
    return nullptr;
  }
  fonts_[slot] = Font::load(path, world_.log());
  return fonts_[slot].get();
}

}  // namespace kelto
