/*
 * Takes one file through parseJson and writeJson in a straight line; each failing step prints one
 * message to `err` and returns 1, so `out` gets text only after a full parse.
 */
#include "engine/json/json_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/json/json_reader.h"
#include "engine/json/json_writer.h"

namespace kelto {

int runJsonCommand(const std::string& path, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // With `ec` this does not throw: a missing path gives false and is reported by the open below.
  if (std::filesystem::is_directory(path, ec)) {
    err << path << ": cannot read the file: it is a folder\n";
    return 1;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << path << ": cannot open the file: " << std::strerror(errno) << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    err << path << ": cannot read the file\n";
    return 1;
  }
  JsonParseResult r = parseJson(text.str());
  if (!r) {
    err << path << ":" << r.error->toString() << "\n";
    return 1;
  }
  out << writeJson(r.value) << "\n";
  return 0;
}

}  // namespace kelto
