// `kelto json FILE`: reads FILE with the game's JSON reader and prints its
// compact form, or where and why it does not read.
#pragma once

#include <ostream>
#include <string>

namespace kelto {

// Prints the compact text and a newline on `out` and returns 0; or prints
// "FILE:LINE:COLUMN: message" (or "FILE: message" when the file cannot be
// read) on `err` and returns 1.
int runJsonCommand(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace kelto
