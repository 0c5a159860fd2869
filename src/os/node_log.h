#pragma once
// The node's running log, node<n>.log in the working directory: CR LF lines, opened for
// appending at start-up and kept open for the node's run. Never truncated. A headless node
// also copies each line, stamped and in UTF-8, to a stream (its standard error, which the
// service's journal keeps).
#include <cstdio>
#include <string>
#include <string_view>

namespace tolvan {

class NodeLog {
 public:
  NodeLog() = default;
  ~NodeLog();
  NodeLog(const NodeLog&) = delete;
  NodeLog& operator=(const NodeLog&) = delete;

  void Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

  // Appends text and a line end.
  void WriteLog(std::string_view text);
  // Appends text that a later entry completes.
  void WriteLogPiece(std::string_view text);
  // Every whole line from now on is also written to `stream` (nullptr: no copy).
  void MirrorTo(std::FILE* stream) { mirror_ = stream; }

 private:
  void Append(std::string_view bytes);
  void Mirror(std::string_view bytes);
  std::FILE* file_ = nullptr;
  std::FILE* mirror_ = nullptr;
  std::string mirrorPending_;
  std::string path_;
};

}  // namespace tolvan
