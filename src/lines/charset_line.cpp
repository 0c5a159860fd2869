#include "lines/charset_line.h"

namespace tolvan {

namespace {
constexpr size_t kDecodeChunk = 4096;  // bytes taken from the port per decode step
}  // namespace

void CharsetLine::SetUtf8(bool on) {
  utf8_ = on;
  decoder_.Reset();
}

void CharsetLine::SetTransparent(bool on) {
  transparent_ = on;
  decoder_.Reset();
  inner_.SetTransparent(on);
}

// Takes what the port holds through the decoder. A character cut between two reads stays in
// the decoder until its last byte comes.
void CharsetLine::Decode() {
  if (head_ == decoded_.size()) {
    decoded_.clear();
    head_ = 0;
  }
  for (size_t taken = 0; taken < kDecodeChunk && inner_.ByteWaiting(); ++taken) {
    int c = inner_.ReadByte();
    if (c < 0) break;
    int ch = decoder_.Feed(static_cast<uint8_t>(c));
    if (ch >= 0) decoded_ += static_cast<char>(ch);
  }
}

bool CharsetLine::ByteWaiting() {
  if (head_ < decoded_.size()) return true;
  if (!Translating()) return inner_.ByteWaiting();
  Decode();
  return head_ < decoded_.size();
}

int CharsetLine::ReadByte() {
  if (head_ < decoded_.size()) return static_cast<unsigned char>(decoded_[head_++]);
  if (!Translating()) return inner_.ReadByte();
  Decode();
  return head_ < decoded_.size() ? static_cast<unsigned char>(decoded_[head_++]) : -1;
}

void CharsetLine::Write(std::string_view bytes) {
  if (!Translating()) return inner_.Write(bytes);
  out_.clear();
  AppendCp437AsUtf8(out_, bytes);
  inner_.Write(out_);
}

void CharsetLine::Wait(int maxMs, int otherFd) {
  if (head_ < decoded_.size()) return;
  inner_.Wait(maxMs, otherFd);
}

}  // namespace tolvan
