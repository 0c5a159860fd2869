// The reader's screen: the framed header and prompt box for ANSI callers, plain lines for
// the others, and the message text with its codes, paging and Space to stop it.
#include "io/input.h"
#include "io/key_poll.h"
#include "io/output.h"
#include "io/sysop_keys.h"
#include "messages/reader_session.h"

namespace tolvan {

namespace {

// The text window is rows 5 to 20, between the header box on rows 1 to 4 and the prompt box on
// rows 21 to 24, so a taller box needs a change here.
constexpr int kWindowTop = 5;
constexpr int kWindowRows = 16;
constexpr int kPauseRow = 20;
constexpr int kPromptRow = 23;
// The column right after kPromptLine: its colour codes take no room, and the 60 characters that
// remain fill columns 1 to 60.
constexpr int kPromptColumn = 61;
constexpr int kRightEdge = 74;
// A caller without ANSI gets a pause after this many lines.
constexpr int kPlainPage = 22;

// Both rules come to 74 columns with their corners, 1 + 72 + 1, the column where EndAtColumn74
// puts the right border.
const std::string kHeaderRule = "\xcd" + std::string(70, '\xc4') + "\xcd";
const std::string kPromptRule(72, '\xc4');
constexpr const char* kPromptLine =
    "|3\xb3 |2[|1R|2]|6eply To Sender  |2[|1Q|2]|6uit  |2[|1S|2]|6kip To #  |2[|1N|2]|6ext  "
    "|2[|1ENTER|2] : ";

// Runs `show` with noLineEnd set.
template <typename F>
void Inline(Node& node, F show) {
  // The flag is cleared afterwards, not restored, so an Inline inside another would end the outer
  // one's effect early.
  node.call.noLineEnd = true;
  show();
  node.call.noLineEnd = false;
}

void EndAtColumn74(Node& node) {
  node.call.noLineEnd = true;
  PadToColumn(node, kRightEdge);
  node.call.noLineEnd = false;
  PrintCoded(node, "|3\xb3");
}

void DrawPromptBox(ReaderSession& s) {
  Node& node = s.node;
  MoveCursor(node, 21, 1);
  PrintCoded(node, "|3\xda" + kPromptRule + "\xbf");
  Inline(node, [&] {
    PrintCoded(node, "|3\xb3 |2[|1" + node.call.messages.currentBase.baseName + "|2]");
  });
  EndAtColumn74(node);
  Inline(node, [&] { PrintCoded(node, kPromptLine); });
  EndAtColumn74(node);
  // Printed without a line end, since ConnectionBanner sets the scroll bottom to row 24 and a line
  // end there would push the layout up.
  Inline(node, [&] { PrintCoded(node, "\xc0" + kPromptRule + "\xd9|6"); });
  // DrawHeaderBox does no positioning of its own and starts from here.
  MoveCursor(node, 1, 1);
  s.layoutDrawn = true;
  s.outputAborted = false;
}

void DrawHeaderBox(Node& node) {
  SetColour(node, "35");
  PrintPlain(node, "\xc9" + kHeaderRule + "\xbb");
  Inline(node, [&] {
    PrintCoded(node, "\xb3 |1[Msg From]:");
    PadToColumn(node, 41);
    PrintCoded(node, "[Msg To]:");
  });
  EndAtColumn74(node);
  Inline(node, [&] {
    PrintCoded(node, "\xb3    |1[Title]:");
    PadToColumn(node, 38);
    PrintCoded(node, "[Date/Time]:");
  });
  EndAtColumn74(node);
  PrintPlain(node, "\xc8" + kHeaderRule + "\xbc");
}

// Rewrites only the parts that change, so the next message leaves the frame alone. From, To and
// title are blanked first, as a short name would otherwise leave the end of a longer one behind.
void FillFields(ReaderSession& s) {
  Node& node = s.node;
  const ShownMessage& m = s.shown;
  Inline(node, [&] {
    SetColour(node, "36");
    MoveCursor(node, 2, 15);
    PrintPlain(node, std::string(18, ' '));
    MoveCursor(node, 2, 51);
    PrintPlain(node, std::string(18, ' '));
    MoveCursor(node, 3, 15);
    PrintPlain(node, std::string(22, ' '));
    SetColour(node, "34");
    MoveCursor(node, 3, 15);
    PrintCoded(node, m.title);
    SetColour(node, "33");
    MoveCursor(node, 2, 15);
    PrintCoded(node, m.from);
    MoveCursor(node, 3, 51);
    PrintPlain(node, m.date + "/" + m.time);
    MoveCursor(node, 2, 51);
    PrintCoded(node, m.to);
    SetColour(node, "35");
    MoveCursor(node, 1, 31);
    PrintPlain(node, "[" + m.numberLine + "/" + node.call.messages.messageCountText + " ]");
  });
  // ShowText prints from wherever the cursor is, so its starting point and colour are set here.
  MoveCursor(node, kWindowTop, 1);
  SetColour(node, "37");
}

void ShowPlainHeader(ReaderSession& s) {
  Node& node = s.node;
  const ShownMessage& m = s.shown;
  const char* rule = "+=-=-=-=-=-=-+";
  PrintPlain(node, " Post Number" + m.numberLine + "Of" + node.call.messages.messageCountText);
  PrintPlain(node, rule);
  PrintPlain(node, ": Post Title : " + m.title);
  PrintPlain(node, ": Post From  : " + m.from);
  PrintPlain(node, ": Posted To  : " + m.to);
  PrintPlain(node, ": Send Date  : " + m.date);
  PrintPlain(node, ": Send Time  : " + m.time);
  PrintPlain(node, rule);
  PrintPlain(node, "");
}

// Sends a run of plain text bytes to both screens.
void Emit(ReaderSession& s, std::string& run) {
  if (run.empty()) return;
  Node& node = s.node;
  if (!s.outputAborted) {
    if (node.call.userLoaded && !node.call.graphicsAllowed)
      for (char& c : run)
        if (static_cast<unsigned char>(c) >= 127) c = '*';
    SendToCaller(node, run);
    WriteLocal(node, run);
  }
  run.clear();
}

void PageIfFull(ReaderSession& s) {
  Node& node = s.node;
  if (s.outputAborted) return;
  if (node.call.ansi) {
    // A line end that leaves the cursor at the start of row 20 means the window is full; from row
    // 5 that takes 15 one-row lines.
    if (node.screen().Row() != kPauseRow || node.screen().Column() != 1) return;
    PausePrompt(node);
    ClearTextWindow(s);
    SetColour(node, "37");
    return;
  }
  if (++s.plainLines < kPlainPage) return;
  PausePrompt(node);
  s.plainLines = 0;
}

// A key sent while the text runs: Space stops the rest of it.
void WatchForSpace(ReaderSession& s) {
  Node& node = s.node;
  if (s.outputAborted || !KeyWaiting(node)) return;
  // A sysop key is acted on at once; ReadKey would act on it and then wait for another key.
  if (IsSysopKey(node.call.heldLocalKey) && !node.line.ByteWaiting()) {
    std::string key = TakeLocalKey(node);
    ActOnSysopKey(node, key[0], false);
    return;
  }
  ReadKey(node);
  if (node.call.lastKey == " ") {
    s.outputAborted = true;
    LineEnd(node);
  }
}

// Applies a code from the text as if it had been typed: the letter goes into lastKey, replacing
// the last real key, and ApplyTypedCode does the rest.
void ApplyCode(ReaderSession& s, char code) {
  Node& node = s.node;
  if (s.outputAborted) return;
  node.call.codeKeyHeld = true;
  node.call.lastKey = std::string(1, code);
  ApplyTypedCode(node);
  node.call.codeHandled = false;
  node.call.noLineEnd = false;
}

}  // namespace

// The screen is cleared and framed only while layoutDrawn is false. DrawPromptBox sets that flag,
// so it has to be reset to get a full redraw.
void ShowHeader(ReaderSession& s) {
  Node& node = s.node;
  if (!s.layoutDrawn) {
    ClearScreen(node);
    s.plainLines = 0;
  }
  if (!node.call.ansi) {
    ShowPlainHeader(s);
    return;
  }
  if (!s.layoutDrawn) {
    DrawPromptBox(s);
    DrawHeaderBox(node);
  }
  FillFields(s);
}

// Splits the text into plain runs and two-byte codes. With "Hi |4you\n" the run "Hi " goes out,
// code 4 is applied, "you\n" goes out, and then come the page and key checks. rawText keeps
// collecting after Space has stopped the display, so it still covers the rest of the message.
void ShowText(ReaderSession& s, const std::string& text) {
  ShownMessage& shown = s.shown;
  shown.rawText.clear();
  shown.hasQuoteBox = false;
  s.outputAborted = false;
  std::string run;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i] == '\0' ? ' ' : text[i];
    shown.rawText += c;
    if (c == '\xda') shown.hasQuoteBox = true;
    if (c == '|') {
      Emit(s, run);
      // A code at the very end of the text has no letter to apply.
      if (i + 1 == text.size()) break;
      char code = text[++i] == '\0' ? ' ' : text[i];
      shown.rawText += code;
      ApplyCode(s, code);
      continue;
    }
    run += c;
    if (c == '\n') {
      Emit(s, run);
      PageIfFull(s);
      WatchForSpace(s);
    }
  }
  Emit(s, run);
}

void ShowReadPrompt(ReaderSession& s) {
  Node& node = s.node;
  Inline(node, [&] { PrintCoded(node, "|6"); });
  MoveCursor(node, kPromptRow, kPromptColumn);
  if (!node.call.ansi) DrawPromptBox(s);
}

void ClearTextWindow(ReaderSession& s) {
  Node& node = s.node;
  if (!node.call.ansi) {
    LineEnd(node);
    return;
  }
  MoveCursor(node, kWindowTop, 1);
  const char* clearToEnd = node.call.tvx ? "\x02\x02" : "\x1b[K";
  // The local screen is blanked with spaces, while the caller gets a short sequence that erases to
  // the end of the row. Stopping at 79 spaces keeps the local cursor from wrapping before LineEnd.
  for (int i = 0; i < kWindowRows; ++i) {
    WriteLocal(node, std::string(79, ' '));
    SendToCaller(node, clearToEnd);
    LineEnd(node);
  }
  MoveCursor(node, kPromptRow, kPromptColumn);
  Inline(node, [&] { PrintPlain(node, std::string(12, ' ')); });
  MoveCursor(node, kWindowTop, 1);
}

}  // namespace tolvan
