#include "harness/board_check.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolvan::test {

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The lines of a data file, and whether the last one ends in CR LF as a whole record does.
std::vector<std::string> Lines(const std::string& text, bool& whole) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      whole = false;
      return lines;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  whole = true;
  return lines;
}

bool IsNumber(const std::string& line) {
  std::istringstream in(line);
  double value;
  return static_cast<bool>(in >> value);
}

void CheckRecord(const fs::path& path, size_t lineCount, size_t firstNumber,
                 std::vector<std::string>& faults) {
  bool whole = false;
  std::vector<std::string> lines = Lines(ReadAll(path), whole);
  std::string name = path.filename().string();
  if (!whole || lines.size() != lineCount) {
    faults.push_back(name + ": " + std::to_string(lines.size()) + " lines" +
                     (whole ? "" : ", the last one cut short"));
    return;
  }
  for (size_t i = firstNumber; i < lines.size(); ++i)
    if (!IsNumber(lines[i]))
      faults.push_back(name + ": line " + std::to_string(i + 1) + " not a number");
}

}  // namespace

std::vector<std::string> UserFileFaults(const TestBoard& board) {
  std::vector<std::string> faults;
  fs::path dir = board.Path("user");
  fs::path list = dir / "user.lst";
  if (fs::exists(list)) {
    bool whole = false;
    std::vector<std::string> lines = Lines(ReadAll(list), whole);
    if (!whole) faults.push_back("user.lst: the last line cut short");
    if (lines.size() % 2 != 0) faults.push_back("user.lst: a name without its number");
    for (size_t i = 1; i < lines.size(); i += 2)
      if (!IsNumber(lines[i]))
        faults.push_back("user.lst: line " + std::to_string(i + 1) + " not a number");
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".dat") CheckRecord(entry.path(), 15, 15, faults);
    if (ext == ".ext") CheckRecord(entry.path(), 6, 1, faults);
  }
  return faults;
}

std::vector<std::string> StatusFileFaults(const TestBoard& board) {
  std::vector<std::string> faults;
  fs::path status = board.Path("data/status.dat");
  if (!fs::exists(status)) return faults;
  bool whole = false;
  std::vector<std::string> lines = Lines(ReadAll(status), whole);
  if (!whole) faults.push_back("status.dat: the last line cut short");
  if (lines.size() != 5) faults.push_back("status.dat: " + std::to_string(lines.size()) + " lines");
  for (size_t i = 1; i < lines.size() && i < 4; ++i)
    if (!IsNumber(lines[i]))
      faults.push_back("status.dat: line " + std::to_string(i + 1) + " not a number");
  return faults;
}

std::string TrappedErrors(const TestBoard& board) {
  fs::path log = board.Path("error.log");
  return fs::exists(log) ? ReadAll(log) : "";
}

}  // namespace tolvan::test
