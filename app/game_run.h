// Runs what the command line asked for: the game's frame loop (windowed or
// headless), `kelto check`, `kelto json` or the version line.
#pragma once

#include <iosfwd>
#include <string>

#include "app/options.h"

namespace kelto {

// The frame loop: services, the first scene, frames until quit or --frames.
// Returns the process exit status (0, or 1 after a fatal error in the log).
int runGame(const Options& options, const std::string& exeDir);

int runCommand(const Options& options, const std::string& exeDir, std::ostream& out, std::ostream& err);

}  // namespace kelto
