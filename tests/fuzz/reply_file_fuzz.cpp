// The reply reader over arbitrary bytes: it never reads past the data, every reply it gives
// is bounded and holds no line end in its header fields, and a reply written again in the
// packet form reads back with the same text.
#include "fuzz_input.h"
#include "qwk/packet_writer.h"
#include "qwk/qwk_fields.h"
#include "qwk/reply_reader.h"

using namespace tolvan;
using namespace tolvan::fuzz;

constexpr size_t kMaxText = 64 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Most inputs should get past the first block: it names the board.
  std::string bytes = qwk::Field("TOLVAN", qwk::kBlockSize) + std::string(AsText(data, size));
  qwk::ReplyFile file = qwk::ReadReplyFile(bytes, "TOLVAN", kMaxText);
  Require(file.replies.size() <= bytes.size() / qwk::kBlockSize, "at most one reply per block");
  for (const qwk::Reply& reply : file.replies) {
    Require(reply.text.size() <= kMaxText * 2, "a reply's text is bounded");
    for (const std::string* field : {&reply.to, &reply.from, &reply.title}) {
      Require(field->size() <= 25, "a header field is at most 25 characters");
      Require(field->find_first_of("\r\n") == std::string::npos, "no line end in a header field");
    }
    qwk::PacketMessage again{reply.conference, reply.conference, reply.from, reply.to,
                             reply.title, "", "", reply.text, reply.isPrivate};
    qwk::ReplyFile back =
        qwk::ReadReplyFile(qwk::Field("TOLVAN", qwk::kBlockSize) + qwk::MessageBlocks(again, 1),
                           "TOLVAN", kMaxText);
    Require(back.replies.size() == 1, "a written reply reads back as one reply");
    Require(back.replies[0].text == qwk::StoredText(qwk::PacketText(reply.text)),
            "a written reply keeps its text");
  }
  return 0;
}
