// Errors found while reading an animation data file: the YAML line and what is
// wrong, thrown from deep inside a reader and reported once as "FILE:LINE: text".
#pragma once

#include <yaml-cpp/yaml.h>

#include <string>

namespace kelto::anim_file {

struct ParseError {
  int line;
  std::string text;
};

inline int lineOf(const YAML::Node& n) { return n.Mark().line >= 0 ? n.Mark().line + 1 : 0; }

[[noreturn]] inline void fail(const YAML::Node& n, std::string text) { throw ParseError{lineOf(n), std::move(text)}; }

}  // namespace kelto::anim_file
