// Runs the built kelto executable the way tools and CI do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/json_reader.h"
#include "engine/store/preferences_store.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {
namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out, err;
};

std::string slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class KeltoBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp = fs::temp_directory_path() / ("kelto-bin-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(tmp);
    fs::create_directories(tmp);
  }
  void TearDown() override { fs::remove_all(tmp); }

  // `timeout` keeps a run that never ends from hanging the suite.
  RunResult run(const std::string& args) {
    std::string cmd = "timeout 60 '" KELTO_BINARY "' " + args + " >'" + (tmp / "out").string() + "' 2>'" +
                      (tmp / "err").string() + "'";
    int rc = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = slurp(tmp / "out");
    r.err = slurp(tmp / "err");
    return r;
  }
  std::string assets() const { return "--assets '" + test::assetsDir() + "'"; }
  std::string prefs() const { return "--prefs-dir '" + (tmp / "prefs").string() + "'"; }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(tmp / name) << text;
    return "'" + (tmp / name).string() + "'";
  }

  fs::path tmp;
};

TEST_F(KeltoBinary, VersionLine) {
  auto r = run("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "kelto " KELTO_VERSION "\n");
}

TEST_F(KeltoBinary, HeadlessRunOfFiveFramesCreatesThePreferencesDatabase) {
  auto r = run("--headless --frames 5 " + prefs() + " " + assets() + " --log '" + (tmp / "run.log").string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(tmp / "prefs" / "prefs.sqlite3"));
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  std::string log = slurp(tmp / "run.log");
  EXPECT_NE(log.find("[info] kelto " KELTO_VERSION " on Linux desktop (headless)"), std::string::npos) << log;
  EXPECT_NE(r.err.find("[info] kelto"), std::string::npos);  // the same lines on standard error
}

TEST_F(KeltoBinary, MissingAssetsFolderIsFatal) {
  auto r = run("--headless --frames 1 " + prefs() + " --assets '" + (tmp / "nowhere").string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("[error] assets folder not found: " + (tmp / "nowhere").string()), std::string::npos) << r.err;
}

TEST_F(KeltoBinary, BadArgumentsExitWithTwo) {
  EXPECT_EQ(run("--frames minus").status, 2);
  EXPECT_EQ(run("--no-such-option").status, 2);
  EXPECT_EQ(run("--headless --screenshot x.png").status, 2);
  EXPECT_EQ(run("--headless --input a.txt --input-route b.txt").status, 2) << "one way of feeding input";
}

TEST_F(KeltoBinary, BrokenInputScriptNamesTheLine) {
  std::string script = write("script.txt", "0 down A\n1 down Flux\n2 up A\n");
  auto r = run("--headless --frames 3 " + prefs() + " " + assets() + " --input " + script);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("script.txt:2: unknown key 'Flux'"), std::string::npos) << r.err;
}

TEST_F(KeltoBinary, InputScriptCanEndTheRun) {
  // No --frames: the script's quit is what ends it.
  std::string script = write("quit.txt", "# press and quit\n0 tap Space\n3 axis Horizontal 1\n@0.1 quit\n");
  auto r = run("--headless " + prefs() + " " + assets() + " --input " + script);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(KeltoBinary, UnreadableInputScriptIsFatal) {
  std::filesystem::create_directories(tmp / "scripts.d");
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"none.txt", "none.txt: cannot read the input script"},
      // A folder opens like a file on Linux; it must not run as an empty script.
      {"scripts.d", "scripts.d: cannot read the input script: it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = run("--headless --frames 3 " + prefs() + " " + assets() + " --input '" + (tmp / c.name).string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// The demo from the title to the credits and back, one script per scene; once
// the process has ended, the store on disk holds all three levels.
TEST_F(KeltoBinary, TheWholeDemoPlaysFromItsRouteAndTheStoreHoldsItAfterwards) {
  auto r = run("--headless " + prefs() + " " + assets() + " --input-route '" + test::assetsDir() +
               "/Input/demo_route.txt'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  Log log;
  log.setStderr(false);
  std::optional<std::string> stored = PreferencesStore((tmp / "prefs").string(), log).getString("GameData");
  ASSERT_TRUE(stored.has_value());
  JsonValue save = parseJsonOrNull(*stored);
  int paid = 0;
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(save["clearedLevels"][level].asInt(), 1);
    EXPECT_EQ(save["stageRecords"][level]["set"].asInt(), 1);
    EXPECT_GT(save["stageRecords"][level]["time"].asNumber(), 10);
    // The first clear's reward and shards, as the story record keeps them.
    const JsonValue& first = save["stageRecordsStory"][level];
    EXPECT_GT(first["shards"].asInt(), 0);
    paid += first["rank"].asInt() + first["shards"].asInt();
  }
  EXPECT_EQ(save["clearedLevels"][3].asInt(), 0);
  EXPECT_EQ(save["totalShards"].asInt(), paid);
}

TEST_F(KeltoBinary, ABrokenInputRouteSaysWhereAndEndsTheRun) {
  std::filesystem::create_directories(tmp / "route.d");
  write("bad.txt", "0 down Flux\n");
  write("ok.txt", "10 tap Return\n");
  struct Case {
    const char* route;  // written to route.txt; empty: the folder route.d is the route
    const char* message;
  } cases[] = {
      {"Boot ok.txt extra\n", "route.txt:1: a leg is a scene and at most one script, not 'extra'"},
      {"# comment\nBoot nope.txt\n", "nope.txt: cannot read the input script"},
      {"Boot bad.txt\n", "bad.txt:1: unknown key 'Flux'"},
      {"# nothing\n\n", "route.txt: the input route has no legs"},
      {"", "route.d: cannot read the input route: it is a folder"},
      {"Level01 ok.txt\n", "leg 1 expected the scene 'Level01', but 'Boot' came up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    std::string route = *c.route ? write("route.txt", c.route) : "'" + (tmp / "route.d").string() + "'";
    auto r = run("--headless --frames 120 " + prefs() + " " + assets() + " --input-route " + route);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(KeltoBinary, CheckSubcommandReportsFileAndLine) {
  std::string scene = write("bad.yaml", "- name: x\n  components:\n    - type: NoSuchThing\n");
  auto r = run("check " + assets() + " " + scene);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("bad.yaml:3: unknown component type 'NoSuchThing'"), std::string::npos) << r.out << r.err;
}

TEST_F(KeltoBinary, UnknownStartSceneIsFatal) {
  auto r = run("--headless --frames 1 " + prefs() + " " + assets() + " --scene NoSuchScene");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("[error] no scene named 'NoSuchScene' in the build list"), std::string::npos) << r.err;
}

TEST_F(KeltoBinary, BrokenStartSceneIsFatal) {
  fs::create_directories(tmp / "assets" / "Scenes");
  write("assets/build_list.yaml", "- Broken\n");
  write("assets/Scenes/Broken.yaml", "- name: x\n  components:\n    - type: NoSuchThing\n");
  auto r = run("--headless --frames 1 " + prefs() + " --assets '" + (tmp / "assets").string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Broken.yaml:3"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[error] cannot start: scene 'Broken' did not load"), std::string::npos) << r.err;
}

TEST_F(KeltoBinary, UnwritablePreferencesFolderFallsBackToMemory) {
  auto r = run("--headless --frames 2 --prefs-dir /proc/kelto-cannot-write " + assets());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("keeping preferences in memory for this run"), std::string::npos) << r.err;
}

// The object of a state dump at `path` (null when it is not there).
const JsonValue& dumpedObject(const JsonValue& dump, const std::string& path) {
  const JsonValue& objects = dump["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[static_cast<int>(i)]["path"].asString() == path) return objects[static_cast<int>(i)];
  }
  return JsonValue::null();
}

// A program started beside the test, its output thrown away and its standard
// error read line by line as it comes.
struct Started {
  pid_t pid = -1;
  FILE* err = nullptr;
  std::string log;  // every line read so far

  // Reads lines until one holds `until` (all of them when null); true when it came.
  bool readUntil(const char* until, const std::function<void(const std::string&)>& eachLine = {}) {
    char* line = nullptr;
    size_t cap = 0;
    bool found = false;
    while (!found && ::getline(&line, &cap, err) > 0) {
      std::string text(line);
      log += text;
      if (eachLine) eachLine(text);
      found = until && text.find(until) != std::string::npos;
    }
    std::free(line);
    return found;
  }
  // Reads what is left and waits for the end; the wait status.
  int finish() {
    readUntil(nullptr);
    std::fclose(err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
};

Started start(const std::vector<std::string>& argv) {
  Started s;
  int fds[2];
  if (::pipe(fds) != 0) return s;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  s.pid = ::fork();
  if (s.pid == 0) {
    ::dup2(fds[1], 2);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  if (s.pid < 0) {
    ::close(fds[0]);
    return s;
  }
  s.err = ::fdopen(fds[0], "r");
  return s;
}

// Two copies of the game on one preferences folder. The first plays Level01 to
// the end and waits on the level select; meanwhile a second shows the stored
// progress and the notice on its title, then clears Level02. Once both have
// quit, the store holds what the first copy saved and nothing of the second.
TEST_F(KeltoBinary, ASecondCopyOnTheSameFolderShowsTheNoticeAndLeavesTheFirstCopysProgressAlone) {
  const std::string route = test::assetsDir() + "/Input/level01_finish.txt";
  const std::string prefsDir = (tmp / "prefs").string();
  // The same play for the first copy, which stays on instead of quitting at the end.
  std::string stays;
  {
    std::ifstream in(route);
    for (std::string line; std::getline(in, line);) {
      if (line.find(" quit") == std::string::npos) stays += line + "\n";
    }
  }
  ASSERT_NE(stays.find("down Return"), std::string::npos);
  const std::string firstRoute = (tmp / "stays.txt").string();
  std::ofstream(firstRoute) << stays;
  Started first = start({"timeout", "120", KELTO_BINARY, "--headless", "--scene", "Level01", "--input", firstRoute,
                         "--prefs-dir", prefsDir, "--assets", test::assetsDir()});
  ASSERT_NE(first.err, nullptr);
  // The save document the first copy stored last (it logs each one).
  std::string savedByFirst;
  auto noteSaves = [&](const std::string& text) {
    const std::string saved = "[info] {\"clearedLevels\"";
    if (text.rfind(saved, 0) == 0) savedByFirst = text.substr(7, text.size() - 8);
  };
  bool waiting = first.readUntil("loaded the scene 'LevelSelect'", noteSaves);
  auto stopFirst = [&] {
    ::kill(first.pid, SIGINT);
    first.readUntil(nullptr, noteSaves);
    return first.finish();
  };
  if (!waiting) stopFirst();
  ASSERT_TRUE(waiting) << first.log;
  ASSERT_NE(parseJsonOrNull(savedByFirst)["clearedLevels"][0].asInt(), 0) << first.log;

  auto title = run("--headless --frames 3 " + prefs() + " " + assets() + " --dump-state '" +
                   (tmp / "title.json").string() + "'");
  auto level = run("--headless --scene Level02 --input '" + test::assetsDir() + "/Input/level02_route.txt' " + prefs() +
                   " " + assets());
  int firstStatus = stopFirst();
  EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus << "\n" << first.log;
  EXPECT_EQ(first.log.find("another copy"), std::string::npos) << "the first copy keeps the folder\n" << first.log;

  EXPECT_EQ(title.status, 0) << title.err;
  JsonValue dump = parseJsonOrNull(slurp(tmp / "title.json"));
  EXPECT_EQ(dumpedObject(dump, "GameManager")["components"]["KeltoGameManager"]["gameData"].asString(),
            savedByFirst)
      << "the second copy shows the stored progress";
  EXPECT_TRUE(dumpedObject(dump, "StorageNotice/Panel")["active"].asBool());
  EXPECT_NE(dumpedObject(dump, "StorageNotice/Panel/Text")["components"]["UIText"]["text"].asString().find(
                "another copy of Kelto is using the save folder"),
            std::string::npos)
      << title.err;
  EXPECT_EQ(level.status, 0) << level.err;
  EXPECT_NE(level.err.find("[info] {\"clearedLevels\":[1,1,"), std::string::npos)
      << "the second copy cleared the next level on top of the stored progress and saved, as far as it knows\n"
      << level.err;

  Log log;
  log.setStderr(false);
  EXPECT_EQ(PreferencesStore(prefsDir, log).getString("GameData"), savedByFirst)
      << "what the first copy saved is what the folder holds";
}

// Ctrl+C pressed again while the game shuts down (and the copy of the signal
// that `timeout` sends to its whole group) must not kill it halfway through
// writing the store: the run still ends cleanly, once.
TEST_F(KeltoBinary, InterruptsRepeatedUntilTheGameEndsStopItCleanly) {
  const std::string prefsDir = (tmp / "prefs").string();
  Started game = start({KELTO_BINARY, "--headless", "--prefs-dir", prefsDir, "--assets", test::assetsDir()});
  ASSERT_NE(game.err, nullptr);
  // The loop is running once the first frame has been stepped.
  bool running = game.readUntil("first frame stepped");
  int status = 0;
  pid_t ended = 0;
  // About 20 seconds of interrupts, one every 200 microseconds, then give up.
  for (int i = 0; running && ended == 0 && i < 100000; ++i) {
    ::kill(game.pid, SIGINT);
    ::usleep(200);
    ended = ::waitpid(game.pid, &status, WNOHANG);
  }
  if (ended == 0) ::kill(game.pid, SIGKILL);
  // Once ended, the wait in finish() finds nothing more to wait for.
  int waited = game.finish();
  if (ended == 0) status = waited;
  ASSERT_TRUE(running) << game.log;
  ASSERT_NE(ended, 0) << "the game kept running through every interrupt\n" << game.log;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : std::to_string(status))
      << "\n"
      << game.log;
  EXPECT_NE(game.log.find("interrupted; stopping"), std::string::npos) << game.log;
  EXPECT_TRUE(fs::exists(tmp / "prefs" / "prefs.sqlite3"));
}

TEST_F(KeltoBinary, JsonSubcommandPrintsCompactText) {
  std::string file = write("doc.json", "{ a: 1, list: [1, 2,], }\n");
  auto r = run("json " + file);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\"a\":1,\"list\":[1,2]}\n");
}

TEST_F(KeltoBinary, FrameTimesGiveOneIntervalPerFrameAfterTheFirst) {
  auto r = run("--headless --frames 12 " + prefs() + " " + assets() + " --frame-times '" + (tmp / "t.txt").string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream f(tmp / "t.txt");
  int lines = 0;
  for (double ms; f >> ms; ++lines) EXPECT_GE(ms, 0.0);
  EXPECT_EQ(lines, 11);
  auto bad = run("--headless --frames 1 " + prefs() + " " + assets() + " --frame-times /proc/kelto-cannot-write/t.txt");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("[error] cannot write the frame times to"), std::string::npos) << bad.err;
}

TEST_F(KeltoBinary, DumpStateWritesTheWorldWhenTheRunEnds) {
  auto r = run("--headless --frames 4 " + prefs() + " " + assets() + " --scene TestLevel --dump-state '" +
               (tmp / "state.json").string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = slurp(tmp / "state.json");
  EXPECT_EQ(text.rfind("{\"scene\":\"TestLevel\",\"frame\":4,\"objects\":[", 0), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find("\"KeltoEntityPlayer\":{"), std::string::npos);

  auto bad = run("--headless --frames 1 " + prefs() + " " + assets() + " --dump-state /proc/kelto-cannot-write/s.json");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("[error] cannot write the state dump to /proc/kelto-cannot-write/s.json"), std::string::npos)
      << bad.err;
}

TEST_F(KeltoBinary, FrameStatsWriteAHeaderAndALinePerFrame) {
  auto r = run("--headless --frames 5 " + prefs() + " " + assets() + " --frame-stats '" + (tmp / "s.csv").string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream f(tmp / "s.csv");
  std::string header;
  std::getline(f, header);
  EXPECT_EQ(header, "interval_ms,draw_calls");
  int lines = 0;
  for (std::string line; std::getline(f, line); ++lines) {
    auto comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    EXPECT_GE(std::stod(line.substr(0, comma)), 0.0) << line;
    EXPECT_EQ(line.substr(comma + 1), "0") << "nothing is drawn headless";
  }
  EXPECT_EQ(lines, 5);
  auto bad = run("--headless --frames 1 " + prefs() + " " + assets() + " --frame-stats /proc/kelto-cannot-write/s.csv");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("[error] cannot write the frame stats to"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace kelto
