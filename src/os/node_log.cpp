#include "os/node_log.h"

#include <fcntl.h>
#include <unistd.h>

#include "os/failure.h"
#include "os/log_stamp.h"
#include "text/cp437.h"
#include "text/log_text.h"

namespace tolvan {

NodeLog::~NodeLog() { Close(); }

void NodeLog::Open(const std::string& path) {
  Close();
  path_ = path;
  // A new log is the board account's alone, whatever the umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) ThrowErrno("open " + path);
  file_ = ::fdopen(fd, "ab");
  if (!file_) {
    ::close(fd);
    ThrowErrno("open " + path);
  }
}

void NodeLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// What callers typed or sent reaches the log with its control bytes made visible: one
// entry stays one line, and showing the log sends the sysop's terminal no sequence.
void NodeLog::WriteLog(std::string_view text) {
  std::string line = VisibleControls(text);
  line += "\r\n";
  Append(line);
}

void NodeLog::WriteLogPiece(std::string_view text) { Append(VisibleControls(text)); }

// Pieces wait for the entry that completes their line; each line goes out in one write.
void NodeLog::Mirror(std::string_view bytes) {
  if (!mirror_) return;
  mirrorPending_.append(bytes);
  size_t end;
  while ((end = mirrorPending_.find("\r\n")) != std::string::npos) {
    const std::string line = LogStamp() + " " + Cp437ToUtf8(mirrorPending_.substr(0, end)) + "\n";
    mirrorPending_.erase(0, end + 2);
    std::fwrite(line.data(), 1, line.size(), mirror_);
    std::fflush(mirror_);
  }
}

// Each entry reaches the file at once, so a crash loses nothing already logged.
void NodeLog::Append(std::string_view bytes) {
  Mirror(bytes);
  if (!file_) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  std::fflush(file_);
}

}  // namespace tolvan
