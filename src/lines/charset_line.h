#pragma once
// The caller's line as the node uses it: the port, with the CP437 <-> UTF-8 translation for
// a caller whose terminal decodes UTF-8. Bytes of a transparent line (a transfer protocol)
// pass unchanged unless the program that owns it talks text.
#include <string>

#include "lines/forwarding_line.h"
#include "text/utf8_text.h"

namespace tolvan {

// The charset operations (SetUtf8, Utf8, SetTextRelay) are this line's own: the lines behind
// it never translate.
class CharsetLine : public ForwardingLine {
 public:
  explicit CharsetLine(Line& port) : ForwardingLine(port) {}

  bool ByteWaiting() override;
  int ReadByte() override;
  void Write(std::string_view bytes) override;
  void Wait(int maxMs, int otherFd) override;
  void SetTransparent(bool on) override;

  void SetUtf8(bool on) override;
  bool Utf8() const override { return utf8_; }
  void SetTextRelay(bool on) override { textRelay_ = on; }

 private:
  bool Translating() const { return utf8_ && (!transparent_ || textRelay_); }
  void Decode();

  bool utf8_ = false;
  bool transparent_ = false;
  bool textRelay_ = false;
  Utf8Decoder decoder_;
  std::string decoded_;  // CP437 bytes decoded and not yet read
  size_t head_ = 0;
  std::string out_;  // reused for each translated write
};

}  // namespace tolvan
