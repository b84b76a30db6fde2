// The kelto command line: what a run, `kelto check` or `kelto json` was asked
// to do. Parsing never exits the process; it says which status to exit with.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kelto {

enum class AppCommand { Run, Check, Json, Version };

struct Options {
  AppCommand command = AppCommand::Run;
  std::string scene;       // empty: the first scene of the build list
  std::string assets;      // empty: found next to the executable (see findAssetsDir)
  std::string prefsDir;    // empty: the platform's preferences folder
  bool headless = false;
  bool watch = false;  // reload the active scene when its files are saved
  std::optional<int64_t> frames;
  std::optional<double> fixedDt;
  std::string inputScript;
  std::string inputRoute;  // one input script per scene (docs/INPUT_SCRIPTS.md)
  std::string screenshot;
  std::string logFile;
  std::string frameTimesFile;  // one line per frame: the interval since the previous frame, ms
  std::string dumpStateFile;   // the world's objects and fields as JSON, written when the run ends
  // The platform the run reports itself as: empty (the machine's own),
  // "desktop" or "mobile" (the phone's on-screen controls on a desktop).
  std::string platform;
  std::string frameStatsFile;  // CSV: interval_ms,draw_calls, one line per frame
  std::vector<std::string> checkFiles;  // kelto check
  std::string jsonFile;                 // kelto json

  // The real delta every frame runs with, when fixed: --fixed-dt, or 1/60 s headless.
  std::optional<double> frameDelta() const {
    if (fixedDt) return fixedDt;
    if (headless) return 1.0 / 60.0;
    return std::nullopt;
  }
};

// Bad arguments exit with this status.
constexpr int kExitBadArguments = 2;
constexpr int kExitFatal = 1;

struct ParsedCommandLine {
  Options options;
  // Set when the process should end now with this status (help was shown, or
  // the arguments were bad and `err` says why).
  std::optional<int> exitNow;
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// "kelto 0.1.0"
std::string versionLine();

}  // namespace kelto
