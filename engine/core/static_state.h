// Game-wide static state (singletons, activation registries, static flags) is
// registered here and reset whenever a World starts, so every run begins fresh.
#pragma once

#include <functional>

namespace kelto {

void registerStaticReset(std::function<void()> reset);
void resetAllStaticState();

namespace detail {
struct StaticResetRegistrar {
  explicit StaticResetRegistrar(std::function<void()> f) { registerStaticReset(std::move(f)); }
};
}  // namespace detail

#define KELTO_CAT2(a, b) a##b
#define KELTO_CAT(a, b) KELTO_CAT2(a, b)
// KELTO_STATIC_RESET({ Foo::singleton = nullptr; });
#define KELTO_STATIC_RESET(...) \
  static const ::kelto::detail::StaticResetRegistrar KELTO_CAT(kelto_static_reset_, __LINE__)([] __VA_ARGS__)

}  // namespace kelto
