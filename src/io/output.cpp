#include "io/output.h"

#include "io/codes.h"
#include "io/input.h"
#include "io/local_screen.h"
#include "io/status_bar.h"

namespace tolvan {

namespace {

constexpr char kFormFeed = 12;
// Terminals in the ANSI-BBS tradition home the cursor on ESC[2J; VT100-style ones (PuTTY, the
// telnet program in an xterm) leave it where it was, so the home is sent as well.
constexpr const char* kCallerClear = "\x1b[2J\x1b[H";

void Emit(Node& node, std::string_view bytes) {
  SendToCaller(node, bytes);
  WriteLocal(node, bytes);
}

void EndLine(Node& node) {
  SendToCaller(node, "\r\n");
  NewLineLocal(node);
}

// Writes the text with its codes acted on; returns the last character written (0 if none).
char WriteCoded(Node& node, std::string_view text) {
  const bool filter = node.call.userLoaded && !node.call.graphicsAllowed;
  std::string pending;
  char last = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (filter && static_cast<unsigned char>(c) >= 127) c = '*';
    if (c != '|') {
      pending += c;
      last = c;
      continue;
    }
    if (++i == text.size()) break;  // a '|' that ends the text is dropped
    if (std::string_view colour = ColourForCode(text[i]); !colour.empty()) {
      Emit(node, pending);
      pending.clear();
      SetColour(node, colour);
    } else if (auto value = SubstitutionFor(node, text[i])) {
      pending += *value;
      if (!value->empty()) last = value->back();
    }
  }
  Emit(node, pending);
  return last;
}

}  // namespace

void PrintCoded(Node& node, std::string_view text) {
  CallState& call = node.call;
  if (call.userLoaded && node.user.ibmGraphics != "Yes") call.graphicsAllowed = false;
  if (text.empty()) {
    EndLine(node);
    return;
  }
  char last = WriteCoded(node, text);
  if (!call.noLineEnd) EndLine(node);
  if (last == kFormFeed) {
    node.screen().Clear();
    DrawStatusBar(node);
    // The form feed itself has gone out already; ANSI terminals also get their own clear.
    if (call.ansi && !call.tvx && !call.localMode) {
      SendToCaller(node, kCallerClear);
      return;
    }
    if (!call.tvx) return;
  }
  if (call.statusLineAfterPrint) DrawStatusBar(node);
  CheckCarrier(node);
}

void PrintPlain(Node& node, std::string_view text) {
  Emit(node, text);
  if (!node.call.noLineEnd) EndLine(node);
}

void PrintDot(Node& node) {
  PrintCoded(node, ".");
}

void ClearScreen(Node& node) {
  bool noLineEnd = node.call.noLineEnd;
  node.call.noLineEnd = true;
  PrintCoded(node, std::string_view(&kFormFeed, 1));
  node.call.noLineEnd = noLineEnd;
}

void LineEnd(Node& node) {
  node.call.noLineEnd = false;
  PrintPlain(node, "");
}

}  // namespace tolvan
