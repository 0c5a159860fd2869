// The full-screen editor's menu behind ESC: save, abort, continue and the help box.
#include "data/post_message.h"
#include "editors/full_screen_screen.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr int kMenuRow = 23;
constexpr int kStatusRow = 24;
constexpr int kSavingText = 16;
// The help box is seven lines of 33 columns without their colour codes, which gives rows 6 to 12
// and columns 20 to 52. A change to the box text has to keep these in step, as Help redraws just
// this area.
constexpr int kHelpTop = 6, kHelpBottom = 12, kHelpLeft = 20, kHelpRight = 52;

// Leaves noLineEnd false afterwards, whatever it was before the call.
void Coded(Node& node, std::string_view text) {
  node.call.noLineEnd = true;
  PrintCoded(node, text);
  node.call.noLineEnd = false;
}

void Plain(Node& node, std::string_view text) {
  node.call.noLineEnd = true;
  PrintPlain(node, text);
  node.call.noLineEnd = false;
}

// Blanks a row from column 1: `localBlanks` spaces on the local screen, the caller's terminal
// clears to the end of the line.
void BlankRow(Node& node, int row, int localBlanks) {
  MoveCursor(node, row, 1);
  // The blanks move the local cursor along the row, hence the second move to column 1 at the end.
  WriteLocal(node, std::string(localBlanks, ' '));
  SendToCaller(node, node.call.tvx ? "\x02\x02" : "\x1b[K");
  MoveCursor(node, row, 1);
}

// The page is appended, so text already in composeText stays ahead of it, and the origin line
// comes last.
void Save(Node& node, const EditorPage& page) {
  MessageState& m = node.call.messages;
  MoveCursor(node, kStatusRow, 1);
  Plain(node, std::string(80, ' '));
  MoveCursor(node, kStatusRow, 1);
  Coded(node, node.special.Text(kSavingText));
  m.composeText += PageText(page);
  m.indexBumpPending = true;
  // FullScreenEditor set this lock on entry; Save and Abort both release it, while Continue keeps
  // it because editing goes on.
  node.call.ansiToggleLocked = false;
  if (m.currentBase.originLine == "Yes") m.composeText += OriginLine(node.identity());
}

// The page's text is dropped simply by not being appended; composeText stays as it was.
void Abort(Node& node) {
  BlankRow(node, kStatusRow, 76);
  Plain(node, "Abort");
  Plain(node, "Aborting Message... (Not Saving Text)");
  node.call.messages.composeAborted = true;
  node.call.ansiToggleLocked = false;
}

void Help(Node& node, const EditorPage& page) {
  const std::string side = "\xb3      |3\xb3       |7\xb3       |3\xb3        |7\xb3";
  const std::string lines[] = {
      "|7\xd5" + std::string(31, '\xcd') + "\xb8",
      "\xb3  |3[ArwKeys]   |7\xb3      |3^W        |7\xb3",
      side,
      "\xb3  |3<\xc4\xc4\xc4O\xc4\xc4\xc4>   |7\xb3  |3^A\xc4\xc4\xc4O\xc4\xc4\xc4^D   |7\xb3",
      side,
      "\xb3      |3v       |7\xb3      |3^X        |7\xb3",
      "\xd4" + std::string(8, '\xcd') + "[ |1Hit A Key |7]" + std::string(10, '\xcd') + "\xd9|6",
  };
  int row = kHelpTop;
  for (const std::string& line : lines) {
    MoveCursor(node, row++, kHelpLeft);
    Coded(node, line);
  }
  ReadKey(node);
  // Back to the page's colour before the cells under the box are drawn again from the page.
  SetColour(node, "37");
  for (int r = kHelpTop; r <= kHelpBottom; ++r) DrawCells(node, page, r, kHelpLeft, kHelpRight);
}

char MenuKey(Node& node, std::string& typedAhead) {
  BlankRow(node, kMenuRow, 79);
  Coded(node,
        "|5[|6Options|5] |2[|1S|2]|6ave Msg  |2[|1A|2]|6bort Msg  |2[|1C|2]|6ontinue Editing "
        "|2[|1H|2]|6elp Screen |2[> |3");
  SetColour(node, "31");
  std::string key = typedAhead;
  // Used once: a key that is no menu choice would otherwise answer each round of RunEditorMenu's
  // loop without end.
  typedAhead.clear();
  if (key.empty()) {
    ReadKey(node);
    key = node.call.lastKey;
  }
  return UpperKey(key);
}

}  // namespace

// An unknown key draws the menu again and waits for another. On Continue the cursor is left off
// the page, and the editor's Resume puts it back.
MenuChoice RunEditorMenu(Node& node, const EditorPage& page, const std::string& typedAhead) {
  std::string ahead = typedAhead;
  for (;;) {
    switch (MenuKey(node, ahead)) {
      case 'S':
        Plain(node, "Save");
        Save(node, page);
        return MenuChoice::Save;
      case 'A':
        Abort(node);
        return MenuChoice::Abort;
      case 'C':
        BlankRow(node, kMenuRow, 78);
        // The menu was written over the frame on row 23, so the frame has to be drawn again before
        // editing goes on.
        DrawEditorFrame(node);
        return MenuChoice::Continue;
      case 'H':
        DrawEditorFrame(node);
        Help(node, page);
        return MenuChoice::Continue;
      default:
        break;
    }
  }
}

}  // namespace tolvan
