/*
 * Feeds argument lists to parseCommandLine and checks what comes back: either filled-in options or
 * an exit code in exitNow. The tests go through parse(), which builds an argv and can hand back
 * the error text. Since exitNow decides which half of the result counts, tests assert it first
 * where a wrong outcome would make the later checks meaningless. The last test is a table of
 * refused inputs, each with a piece of the message it must produce.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"

namespace kelto {
namespace {

// Puts the program name in front, as a real argv has it. The pointers in argv borrow from args,
// which is taken by value and lives until the function returns.
ParsedCommandLine parse(std::vector<std::string> args, std::string* errText = nullptr) {
  args.insert(args.begin(), "kelto");
  std::vector<const char*> argv;
  // The pointers are collected only after the insert, because inserting moves the strings and
  // would leave earlier pointers dangling.
  for (auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  auto r = parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  if (errText) *errText = err.str();
  return r;
}

TEST(CommandLine, EveryRunOption) {
  auto r = parse({"--scene", "Level 2", "--assets", "/a", "--prefs-dir", "/p", "--headless", "--frames", "30",
                  "--fixed-dt", "0.02", "--input", "s.txt", "--log", "l.txt"});
  ASSERT_FALSE(r.exitNow);
  const Options& o = r.options;
  EXPECT_EQ(o.command, AppCommand::Run);
  EXPECT_EQ(o.scene, "Level 2");
  EXPECT_EQ(o.assets, "/a");
  EXPECT_EQ(o.prefsDir, "/p");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 30);
  EXPECT_DOUBLE_EQ(*o.fixedDt, 0.02);
  EXPECT_EQ(o.inputScript, "s.txt");
  EXPECT_EQ(o.logFile, "l.txt");
  // Both --headless and --fixed-dt were given; the explicit step of 0.02 wins over the headless
  // default of 1/60.
  EXPECT_DOUBLE_EQ(*o.frameDelta(), 0.02);
}

TEST(CommandLine, DefaultsAndTheHeadlessDelta) {
  auto windowed = parse({});
  ASSERT_FALSE(windowed.exitNow);
  EXPECT_EQ(windowed.options.command, AppCommand::Run);
  EXPECT_FALSE(windowed.options.headless);
  EXPECT_FALSE(windowed.options.frames);
  EXPECT_FALSE(windowed.options.frameDelta());  // real deltas
  auto headless = parse({"--headless"});
  EXPECT_DOUBLE_EQ(*headless.options.frameDelta(), 1.0 / 60.0);
  // Zero is a real value and must stay distinct from an unset frame count, which tests false
  // above.
  auto zeroFrames = parse({"--frames", "0"});
  EXPECT_EQ(zeroFrames.options.frames, 0);
  EXPECT_EQ(parse({"--screenshot", "shot.png"}).options.screenshot, "shot.png");
  EXPECT_EQ(windowed.options.platform, "") << "the machine's own platform";
  EXPECT_EQ(parse({"--platform", "mobile"}).options.platform, "mobile");
  EXPECT_EQ(parse({"--platform", "desktop"}).options.platform, "desktop");
}

TEST(CommandLine, SubcommandsAndVersion) {
  auto check = parse({"check", "a.yaml", "b.yaml"});
  ASSERT_FALSE(check.exitNow);
  EXPECT_EQ(check.options.command, AppCommand::Check);
  EXPECT_EQ(check.options.checkFiles, (std::vector<std::string>{"a.yaml", "b.yaml"}));
  // Options may stand before or after the subcommand. A check without files is accepted and leaves
  // the list empty.
  auto all = parse({"--assets", "/x", "check"});
  EXPECT_EQ(all.options.command, AppCommand::Check);
  EXPECT_TRUE(all.options.checkFiles.empty());
  EXPECT_EQ(all.options.assets, "/x");
  // The value /y belongs to --assets and must not be gathered as a file to check.
  auto after = parse({"check", "--assets", "/y", "s.yaml"});
  EXPECT_EQ(after.options.assets, "/y");
  EXPECT_EQ(after.options.checkFiles, (std::vector<std::string>{"s.yaml"}));
  auto json = parse({"json", "save.json"});
  EXPECT_EQ(json.options.command, AppCommand::Json);
  EXPECT_EQ(json.options.jsonFile, "save.json");
  EXPECT_EQ(parse({"--version"}).options.command, AppCommand::Version);
  EXPECT_EQ(versionLine(), std::string("kelto ") + KELTO_VERSION);
}

TEST(CommandLine, HelpEndsWithSuccess) {
  auto r = parse({"--help"});
  ASSERT_TRUE(r.exitNow);
  EXPECT_EQ(*r.exitNow, 0);
}

TEST(CommandLine, BadArgumentsExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    // A piece of the expected error text, found anywhere in it, so the rest of the wording can
    // change freely.
    const char* says;
  };
  // Each number has its limits probed: -1 must reach --frames as a value, not be taken for an
  // option, and both ends of the --fixed-dt range, 0 and 1e9, are themselves refused.
  const std::vector<Case> cases = {
      {{"--bogus"}, "--bogus"},
      {{"--frames"}, "--frames"},
      {{"--frames", "-1"}, "expected a whole number of 0 or more, got '-1'"},
      {{"--frames", "ten"}, "got 'ten'"},
      {{"--frames", "2.5"}, "got '2.5'"},
      {{"--fixed-dt", "0"}, "expected a number of seconds above 0 and below 1e9, got '0'"},
      {{"--fixed-dt", "1e9"}, "got '1e9'"},
      {{"--fixed-dt", "-0.1"}, "got '-0.1'"},
      {{"--fixed-dt", "fast"}, "got 'fast'"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window"},
      {{"json"}, "file"},
      {{"json", "a.json", "b.json"}, "b.json"},
      {{"stray"}, "stray"},
      {{"--platform", "tablet"}, "tablet"},
      {{"--platform"}, "--platform"},
  };
  for (const auto& c : cases) {
    std::string err;
    auto r = parse(c.args, &err);
    SCOPED_TRACE(c.args.front());
    // Must be an assertion, since the next line dereferences the optional exit code.
    ASSERT_TRUE(r.exitNow);
    EXPECT_EQ(*r.exitNow, kExitBadArguments);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace kelto
