#pragma once
// Runs a program to its end for a test, collecting what it writes.
#include <string>
#include <vector>

namespace tolvan::test {

struct ProgramRun {
  int status = -1;     // exit status; 127 when it could not be started
  std::string output;  // standard output and standard error together
};

ProgramRun RunToEnd(const std::vector<std::string>& argv);

}  // namespace tolvan::test
