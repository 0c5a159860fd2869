#pragma once
// A row of a screen taken as text (ScreenModel::Text: the rows one a line), for tests that
// keep the screen as it was at a moment.
#include <sstream>
#include <string>

namespace tolvan::test {

// Row `row`, counted from 1.
inline std::string Row(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 0; i < row; ++i) std::getline(in, line);
  return line;
}

}  // namespace tolvan::test
