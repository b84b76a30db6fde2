// Base of everything loaded by path from the assets folder: text, sprites,
// audio clips, meshes, prefabs.
#pragma once

#include <string>

namespace kelto {

class Resource {
 public:
  virtual ~Resource() = default;
  // Path without extension, relative to the assets folder.
  const std::string& path() const { return path_; }
  void setPath(std::string p) { path_ = std::move(p); }
  // The kind name scene files and the type registry use ("TextResource", "Sprite", ...).
  virtual const char* kind() const = 0;

 private:
  std::string path_;
};

// A text file shipped with the game.
class TextResource : public Resource {
 public:
  static constexpr const char* kKind = "TextResource";
  TextResource() = default;
  explicit TextResource(std::string text) : text_(std::move(text)) {}
  const char* kind() const override { return kKind; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace kelto
