// The data files are CR LF text; files edited on Linux may end lines in LF alone, and a last
// line without any line end still counts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "os/failure.h"
#include "os/files.h"

namespace tolvan {
namespace {

// Room for the whole file and a byte more, which shows at once whether it grew meanwhile; a
// file that tells no size (a pipe, a file of /proc) starts from a page.
size_t FirstRoom(int fd) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) return static_cast<size_t>(st.st_size) + 1;
  return 4096;
}

// Reads the whole file, or returns false with errno set.
bool ReadAll(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.assign(FirstRoom(fd), '\0');
  size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(out.size() * 2);
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      int saved = errno;
      ::close(fd);
      out.clear();
      errno = saved;
      return false;
    }
  }
  out.resize(got);
  ::close(fd);
  return true;
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::string data;
  if (!ReadAll(path, data)) ThrowErrno("Cannot read " + path);
  return data;
}

std::optional<std::string> TryReadFile(const std::string& path) {
  std::string data;
  if (!ReadAll(path, data)) return std::nullopt;
  return data;
}

LineReader::LineReader(const std::string& path) : data_(ReadFile(path)) {}

std::optional<LineReader> LineReader::TryOpen(const std::string& path) {
  LineReader reader;
  if (!ReadAll(path, reader.data_)) return std::nullopt;
  return reader;
}

std::vector<std::string> LineReader::RemainingLines() {
  std::vector<std::string> lines;
  std::string line;
  while (Next(line)) lines.push_back(line);
  return lines;
}

bool LineReader::Next(std::string& line) {
  if (AtEnd()) return false;
  size_t end = data_.find_first_of("\r\n", pos_);
  if (end == std::string::npos) {
    line.assign(data_, pos_);
    pos_ = data_.size();
    return true;
  }
  line.assign(data_, pos_, end - pos_);
  pos_ = end + 1;
  if (data_[end] == '\r' && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  return true;
}

std::string LineReader::Line() {
  std::string line;
  if (!Next(line)) throw InputPastEnd("Input past end of file");
  return line;
}

double LineReader::Number() {
  return ParseNumber(Line());
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace tolvan
