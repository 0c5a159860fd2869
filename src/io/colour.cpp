#include "io/codes.h"
#include "io/output.h"

namespace tolvan {

namespace {
constexpr char kTvxColour = 1;  // Ctrl-A, then the PC colour as two digits
}  // namespace

void SetColour(Node& node, std::string_view number) {
  const CallState& call = node.call;
  if (!call.ansi) return;
  int pc = PcColourFor(number);
  if (pc < 0) return;
  if (call.tvx) {
    std::string code(1, kTvxColour);
    if (pc < 10) code += '0';
    code += std::to_string(pc);
    SendToCaller(node, code);
  } else {
    SendToCaller(node, "\x1b[" + std::string(number) + ";1m");
  }
  SetLocalColour(node, pc);
}

}  // namespace tolvan
