// Reading animation data files: errors found while reading one carry the YAML line and what is
// wrong, thrown from deep inside a reader and reported once as "FILE:LINE: text".
#pragma once

#include <yaml-cpp/yaml.h>

#include <initializer_list>
#include <string>

#include "engine/store/resources.h"

namespace kelto::anim_file {

struct ParseError {
  int line;
  std::string text;
};

inline int lineOf(const YAML::Node& n) { return n.Mark().line >= 0 ? n.Mark().line + 1 : 0; }

[[noreturn]] inline void fail(const YAML::Node& n, std::string text) { throw ParseError{lineOf(n), std::move(text)}; }

// Finds and reads the file of an animation resource. False when there is none
// (nothing logged) or it cannot be read (logged under `kind`). `origin` is the
// path messages name: relative to the assets folder when inside it.
inline bool readResourceFile(Resources& res, const std::string& path, std::initializer_list<const char*> extensions,
                             const char* kind, std::string& text, std::string& origin) {
  std::string file = res.findFile(path, extensions);
  if (file.empty()) return false;
  if (!Resources::readFile(file, text)) {
    res.log().errorf("{}: cannot read {}", kind, file);
    return false;
  }
  origin = file.size() > res.assetsDir().size() + 1 ? file.substr(res.assetsDir().size() + 1) : file;
  return true;
}

}  // namespace kelto::anim_file
