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
  // Cleaned as every caller's text for the others is (text/caller_text.h).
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

// A reply of more than `maxText` bytes of text is refused; the others are read.
ReplyFile ReadReplyFile(std::string_view bytes, std::string_view qwkId, size_t maxText);

}  // namespace tolvan::qwk
