/*
 * Binds the command-line flags to the fields of Options, so CLI11 fills the result while it
 * parses. The frame count, the fixed delta and the version flag land in locals first and are
 * carried over afterwards. The two validators run inside the parse and turn a bad number into a
 * parse error; checks that span several options wait until the command is known. A refused command
 * line ends as text on err plus a status in exitNow, which main returns before it runs anything.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace kelto {

std::string versionLine() { return std::string("kelto ") + KELTO_VERSION; }

namespace {

// CLI11's stock range checks print the whole range of a double; these say it plainly.
const CLI::Validator kCount(
    [](std::string& s) -> std::string {
      try {
        // An empty return accepts the value. stoll stops at the first character it can't use, so
        // `used` has to reach the end: '12x' converts to 12 with used at 2 against a size of 3,
        // and is refused. Text without digits, or a number too large for long long, throws and
        // ends at the same message.
        size_t used = 0;
        long long v = std::stoll(s, &used);
        if (used == s.size() && v >= 0) return {};
      } catch (const std::exception&) {
      }
      return "expected a whole number of 0 or more, got '" + s + "'";
    },
    "N");
const CLI::Validator kSeconds(
    [](std::string& s) -> std::string {
      try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // stod also reads 'nan' and 'inf'. NaN fails both comparisons and infinity fails the upper
        // one, so neither can become a frame delta; zero is refused too.
        if (used == s.size() && v > 0 && v < 1e9) return {};
      } catch (const std::exception&) {
      }
      return "expected a number of seconds above 0 and below 1e9, got '" + s + "'";
    },
    "SECONDS");

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ParsedCommandLine r;
  Options& o = r.options;
  CLI::App app{"Kelto: a stealth-and-chase game.", "kelto"};
  int64_t frames = -1;
  double fixedDt = 0;
  bool version = false;

  app.add_option("--scene", o.scene, "Scene of the build list to start with (default: the first)");
  app.add_option("--assets", o.assets, "Assets folder (default: the one next to the executable, then ./assets)");
  app.add_option("--prefs-dir", o.prefsDir, "Folder of the preferences store (default: the user's preferences folder)");
  app.add_flag("--headless", o.headless, "No window and no audio device");
  app.add_flag("--watch", o.watch,
               "Reload the active scene when it, a prefab, a text bank or a sheet is saved (a file that fails the check keeps the scene running)");
  auto* framesOpt = app.add_option("--frames", frames, "Quit after N frames")->check(kCount);
  auto* dtOpt = app.add_option("--fixed-dt", fixedDt, "Real delta of every frame in seconds (headless default 1/60)")->check(kSeconds);
  auto* inputOpt =
      app.add_option("--input", o.inputScript, "Play a script of timed input events (docs/INPUT_SCRIPTS.md)");
  app.add_option("--input-route", o.inputRoute,
                 "Play one input script per scene, in the order FILE lists them, each from its scene's first frame "
                 "(docs/INPUT_SCRIPTS.md)")
      ->excludes(inputOpt);
  auto* shotOpt = app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG");
  app.add_option("--log", o.logFile, "Also write the log to FILE");
  app.add_option("--frame-times", o.frameTimesFile, "Write the wall-clock interval between frame starts, in ms, one line per frame");
  auto* dumpOpt = app.add_option("--dump-state", o.dumpStateFile,
                                 "When the run ends, write every object with its fields as JSON to FILE");
  app.add_option("--platform", o.platform,
                 "Play as this platform: desktop, or mobile (the phone's on-screen controls)")
      ->check(CLI::IsMember({"desktop", "mobile"}));
  app.add_option("--frame-stats", o.frameStatsFile,
                 "Write a CSV line per frame: interval_ms (frame start to the next one's) and draw_calls");
  app.add_flag("--version", version, "Print the version and exit");

  auto* check = app.add_subcommand("check", "Validate scene files (every scene of the build list when none is named)");
  check->add_option("files", o.checkFiles, "Scene files");
  // Lets the main options follow the subcommand, as in `kelto check a.yaml --assets dir`.
  check->fallthrough();
  auto* json = app.add_subcommand("json", "Read a JSON file with the game's reader and print it compactly");
  json->add_option("file", o.jsonFile, "JSON file")->required();
  json->fallthrough();
  // With no subcommand the command stays at its default, Run.
  app.require_subcommand(0, 1);

  try {
    // The help request is itself a kind of ParseError, so its handler has to come first or --help
    // would exit as a bad argument.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    out << app.help();
    r.exitNow = 0;
    return r;
  } catch (const CLI::ParseError& e) {
    err << "kelto: " << e.what() << "\nRun 'kelto --help' for the options.\n";
    r.exitNow = kExitBadArguments;
    return r;
  }

  // Copied only when the flag was given, so an absent one stays nullopt and frameDelta() can fall
  // back to 1/60 in a headless run.
  if (framesOpt->count()) o.frames = frames;
  if (dtOpt->count()) o.fixedDt = fixedDt;
  // The version flag wins over a subcommand: `kelto check --version` prints the version and checks
  // nothing.
  if (version) o.command = AppCommand::Version;
  else if (check->parsed()) o.command = AppCommand::Check;
  else if (json->parsed()) o.command = AppCommand::Json;

  // A flag given with an empty value leaves its field as empty as an absent flag does, so count()
  // is what tells the two apart.
  if (o.command == AppCommand::Run && o.headless && shotOpt->count()) {
    // A headless run draws nothing; a missing picture must not pass as success.
    err << "kelto: --screenshot needs a window and cannot be used with --headless\n";
    r.exitNow = kExitBadArguments;
  } else if (shotOpt->count() && o.screenshot.empty()) {
    err << "kelto: --screenshot needs a file name\n";
    r.exitNow = kExitBadArguments;
  } else if (dumpOpt->count() && o.dumpStateFile.empty()) {
    err << "kelto: --dump-state needs a file name\n";
    r.exitNow = kExitBadArguments;
  }
  return r;
}

}  // namespace kelto
