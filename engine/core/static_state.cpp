/*
 * Keeps reset callbacks and calls them in registration order.
 */
#include "engine/core/static_state.h"

#include <vector>

namespace kelto {
namespace {
std::vector<std::function<void()>>& resets() {
  // Built on first use, since registrars in other files may run during static initialization.
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

void registerStaticReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void resetAllStaticState() {
  for (auto& r : resets()) r();
}

}  // namespace kelto
