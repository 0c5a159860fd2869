#pragma once
// The reply file of an upload, <qwkId>.MSG: a first block naming the board, then one header
// block per reply followed by its text blocks. Pure: bytes in, whole replies out, and a
// line for everything that could not be read. Nothing in the header is trusted: the block
// count may lie, fields may hold anything, the file may end anywhere.
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::qwk {

struct Reply {
  int place = 0;  // 1-based place in the file, for the report
  int conference = 0;
  bool isPrivate = false;
  std::string to, from, title;
  std::string text;         // as the board stores it: CR LF lines, no final line end
  std::string fingerprint;  // of the reply's blocks, so the same upload posts nothing twice
};

struct ReplyProblem {
  int place = 0;  // 0: the file as a whole
  std::string what;
};

struct ReplyFile {
  std::vector<Reply> replies;
  std::vector<ReplyProblem> problems;
};

// The most text one reply may hold.
inline constexpr size_t kMaxReplyText = 64 * 1024;

ReplyFile ReadReplyFile(std::string_view bytes, std::string_view qwkId);

}  // namespace tolvan::qwk
