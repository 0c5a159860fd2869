#include "platform/node_log.h"

#include "platform/failure.h"

namespace tolvan {

NodeLog::~NodeLog() { Close(); }

void NodeLog::Open(const std::string& path) {
  Close();
  path_ = path;
  file_ = std::fopen(path.c_str(), "ab");
  if (!file_) ThrowErrno("open " + path);
}

void NodeLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void NodeLog::WriteLog(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  Append(line);
}

void NodeLog::WriteLogPiece(std::string_view text) { Append(text); }

// Each entry reaches the file at once, so a crash loses nothing already logged.
void NodeLog::Append(std::string_view bytes) {
  if (!file_) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  std::fflush(file_);
}

}  // namespace tolvan
