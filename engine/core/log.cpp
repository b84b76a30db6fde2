/*
 * Hands each line that reaches the minimum level to standard error, then to the open file, then to
 * the sinks in the order they were added. LogCapture is such a sink: it stores the lines it
 * receives and answers its queries from them. Its destructor calls back into the log, so the log
 * must outlive it.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace kelto {

std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

struct Log::FileSink {
  std::FILE* f = nullptr;
  ~FileSink() {
    if (f) std::fclose(f);
  }
};

// Defaulted here, where FileSink is complete; the unique_ptr could not delete it from the header.
Log::Log() = default;
Log::~Log() = default;

void Log::write(LogLevel level, std::string_view text) {
  if (static_cast<int>(level) < static_cast<int>(minLevel_)) return;
  LogLine line{level, std::string(text)};
  if (stderr_ || file_) {
    std::string formatted = fmt::format("[{}] {}\n", logLevelName(level), text);
    if (stderr_) std::fwrite(formatted.data(), 1, formatted.size(), stderr);
    if (file_) {
      std::fwrite(formatted.data(), 1, formatted.size(), file_->f);
      // Flushed line by line so that a crash does not lose lines still in the stdio buffer.
      std::fflush(file_->f);
    }
  }
  // Copy: a sink may detach itself while we walk.
  auto sinks = sinks_;
  for (auto& [id, sink] : sinks) sink(line);
}

int Log::addSink(Sink sink) {
  int id = nextId_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](auto& s) { return s.first == id; });
}

bool Log::openFile(const std::string& path) {
  // Opened before file_ is touched, so a failed call leaves an earlier file in use.
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  file_ = std::make_unique<FileSink>();
  file_->f = f;
  return true;
}

LogCapture::LogCapture(Log& log) : log_(log) {
  id_ = log_.addSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() { log_.removeSink(id_); }

bool LogCapture::contains(LogLevel level, std::string_view text) const { return count(level, text) > 0; }

bool LogCapture::containsText(std::string_view text) const {
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::count(LogLevel level, std::string_view text) const {
  size_t n = 0;
  // Compares the whole text, unlike containsText, which accepts a part of it.
  for (auto& l : lines_)
    if (l.level == level && l.text == text) ++n;
  return n;
}

size_t LogCapture::countLevel(LogLevel level) const {
  size_t n = 0;
  for (auto& l : lines_)
    if (l.level == level) ++n;
  return n;
}

}  // namespace kelto
