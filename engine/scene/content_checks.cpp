#include "engine/scene/content_checks.h"

#include <map>

namespace kelto {
namespace {

// Function-local, so registrations from other static initialisers find it built.
std::map<std::string, TextResourceCheck, std::less<>>& checks() {
  static std::map<std::string, TextResourceCheck, std::less<>> all;
  return all;
}

}  // namespace

bool registerTextResourceCheck(std::string field, TextResourceCheck check) {
  checks()[std::move(field)] = std::move(check);
  return true;
}

const TextResourceCheck* textResourceCheckFor(std::string_view field) {
  auto& all = checks();
  auto it = all.find(field);
  return it == all.end() ? nullptr : &it->second;
}

}  // namespace kelto
