// The UI's fonts (DejaVu Sans, regular and bold), found in the assets' Fonts
// folder, the build's assets folder, then the system's DejaVu folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/font.h"

namespace kelto {

class UIFonts : public Service {
 public:
  explicit UIFonts(World& world) : world_(world) {}
  static UIFonts& of(World& world);

  // Null when the font cannot be found (logged once).
  Font* regular() { return get(0, "DejaVuSans.ttf"); }
  Font* bold() { return get(1, "DejaVuSans-Bold.ttf"); }
  Font* font(bool isBold) { return isBold ? bold() : regular(); }

  // Folders searched, in order.
  std::vector<std::string> searchFolders() const;
  // The first existing file of that name in the search folders, or empty.
  std::string findFont(const std::string& fileName) const;

 private:
  Font* get(int slot, const char* fileName);
  World& world_;
  std::unique_ptr<Font> fonts_[2];
  bool tried_[2] = {false, false};
};

}  // namespace kelto
