/*
 * Walks an uploaded reply file in 128-byte blocks: the first must name this board, then each reply
 * is a header block followed by its text blocks. Good replies and problems are collected side by
 * side, so damage late in the file does not cost the earlier replies. A bad block count ends the
 * walk, since the next header can no longer be found, while a deleted or overlong reply is stepped
 * over.
 */
#include "qwk/reply_reader.h"

#include <cctype>
#include <optional>

#include "qwk/qwk_fields.h"
#include "text/caller_text.h"

namespace tolvan::qwk {

namespace {

constexpr char kDeleted = static_cast<char>(0xE2);

// Blank fields, other characters and more than nine digits give nothing; the limit keeps the value
// within a 32-bit long.
std::optional<long> Digits(std::string_view field) {
  std::string text = TrimField(field);
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos || text.size() - start > 9) return std::nullopt;
  long value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool SameIdText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A header field as text: control bytes become blanks, and the rest is cleaned as caller
// text.
std::string HeaderText(std::string_view field) {
  std::string text = TrimField(field);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? "" : CleanCallerText(text.substr(start));
}

}  // namespace

ReplyFile ReadReplyFile(std::string_view bytes, std::string_view qwkId, size_t maxText) {
  ReplyFile file;
  if (bytes.size() < kBlockSize) {
    file.problems.push_back({0, "The reply file is too short to be one"});
    return file;
  }
  std::string id = TrimField(bytes.substr(0, kBlockSize));
  // The id ends at the first blank; without one the whole trimmed block is compared.
  size_t idEnd = id.find(' ');
  if (!SameIdText(id.substr(0, idEnd), qwkId)) {
    file.problems.push_back({0, "The reply file is not for this board"});
    return file;
  }
  size_t pos = kBlockSize;
  int place = 0;
  while (pos + kBlockSize <= bytes.size()) {
    std::string_view header = bytes.substr(pos, kBlockSize);
    ++place;
    // The count includes the header block: 3 means this header and 256 bytes of text.
    std::optional<long> blocks = Digits(header.substr(116, 6));
    if (!blocks || *blocks < 1) {
      file.problems.push_back({place, "Its header is damaged; nothing after it can be read"});
      return file;
    }
    size_t left = (bytes.size() - pos) / kBlockSize;
    if (static_cast<size_t>(*blocks) > left) {
      file.problems.push_back({place, "The file ends inside it (cut short)"});
      return file;
    }
    std::string_view whole = bytes.substr(pos, static_cast<size_t>(*blocks) * kBlockSize);
    // Moved on before the checks below, so that their continue lands on the next header.
    pos += whole.size();
    if (header[122] == kDeleted) continue;
    if (whole.size() - kBlockSize > maxText) {
      file.problems.push_back({place, "Its text is too long"});
      continue;
    }
    Reply reply;
    reply.place = place;
    // Replies carry their conference in the number field; the binary field is the fallback.
    std::optional<long> conference = Digits(header.substr(1, 7));
    // The binary form has its low byte first: bytes 5 and 1 give 5 + 256 = 261.
    reply.conference = conference && *conference <= 65535
                           ? static_cast<int>(*conference)
                           : static_cast<unsigned char>(header[123]) |
                                 (static_cast<unsigned char>(header[124]) << 8);
    reply.isPrivate = header[0] == '+' || header[0] == '*';
    reply.to = HeaderText(header.substr(21, 25));
    reply.from = HeaderText(header.substr(46, 25));
    reply.title = HeaderText(header.substr(71, 25));
    reply.text = CleanForeignLines(StoredText(whole.substr(kBlockSize)));
    // The sender's name is left out, so the same reply uploaded under another name has the same
    // fingerprint. The line ends between the parts keep "ab", "c" distinct from "a", "bc".
    reply.fingerprint = Fingerprint(std::to_string(reply.conference) + '\n' + reply.to + '\n' +
                                    reply.title + '\n' + reply.text);
    file.replies.push_back(std::move(reply));
  }
  // Fewer than 128 bytes were left over, too few for another header.
  if (pos != bytes.size())
    file.problems.push_back({place + 1, "The file ends inside a block (cut short)"});
  return file;
}

}  // namespace tolvan::qwk
