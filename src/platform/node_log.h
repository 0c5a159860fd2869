#pragma once
// The node's running log, node<n>.log in the working directory: CR LF lines, opened for
// appending at start-up and kept open for the node's run. Never truncated.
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

 private:
  void Append(std::string_view bytes);
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace tolvan
