#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace packtool {

// Runs one command line (without the program name) and gives the exit status:
// 0 done, 1 failed, 2 not understood. Messages go to `out` and `err`.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace packtool
