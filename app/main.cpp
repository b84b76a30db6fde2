// kelto: the game, its headless runner and its content checks.
#include <iostream>

#include "app/assets_dir.h"
#include "app/game_run.h"
#include "app/options.h"

int main(int argc, char** argv) {
  auto parsed = kelto::parseCommandLine(argc, argv, std::cout, std::cerr);
  if (parsed.exitNow) return *parsed.exitNow;
  return kelto::runCommand(parsed.options, kelto::executableDir(argc > 0 ? argv[0] : nullptr), std::cout, std::cerr);
}
