// The game's log: information, warning and error lines, written to standard
// error, an optional file, and any sinks a test attaches.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace kelto {

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  Log();
  ~Log();

  void write(LogLevel level, std::string_view text);
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  template <class... A>
  void infof(fmt::format_string<A...> f, A&&... a) { info(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  void warningf(fmt::format_string<A...> f, A&&... a) { warning(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

  // Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);
  // Standard error is on by default; tests usually turn it off.
  void setStderr(bool on) { stderr_ = on; }
  // Opens FILE for appending every line; returns false when it cannot be opened.
  bool openFile(const std::string& path);
  void setMinimumLevel(LogLevel level) { minLevel_ = level; }

 private:
  struct FileSink;
  std::vector<std::pair<int, Sink>> sinks_;
  std::unique_ptr<FileSink> file_;
  int nextId_ = 1;
  bool stderr_ = true;
  LogLevel minLevel_ = LogLevel::Info;
};

// Collects lines for tests; detaches itself when destroyed.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(LogLevel level, std::string_view text) const;
  bool containsText(std::string_view text) const;
  size_t count(LogLevel level, std::string_view text) const;
  size_t countLevel(LogLevel level) const;
  void clear() { lines_.clear(); }

 private:
  Log& log_;
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace kelto
