// The full-screen editor's terminal side: it reads keys, hands them to the page, draws what
// the page reports as changed, and runs the menu behind ESC.
#include "editors/full_screen_editor.h"

#include "editors/full_screen_keys.h"
#include "editors/full_screen_page.h"
#include "editors/full_screen_screen.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr char kBell = 7;

// Waits up to `ms` for a byte from the caller.
bool CallerByteWithin(Node& node, int ms) {
  return !node.call.localMode && WaitForByte(node, node.clock.NowMs() + ms);
}

// After ESC: a cursor key when the caller's terminal sent one (its bytes may come in pieces),
// the menu when the caller pressed ESC alone. A caller who types the menu key right after ESC
// has chosen already: that key is the menu's answer.
enum class EscapeMeant { Menu, Move, Dropped };

EscapeMeant ReadEscapeSequence(Node& node, PageKey& move, std::string& menuKey) {
  std::string after;
  while (CallerByteWithin(node, node.settings.arrowKeyWaitMs)) {
    int byte = node.line.ReadByte();
    if (byte < 0) break;
    after += static_cast<char>(byte);
    SequenceResult result = ClassifyEscapeSequence(after);
    if (result.state == SequenceState::More) continue;
    if (result.move) {
      move = *result.move;
      return EscapeMeant::Move;
    }
    if (after.size() == 1) {
      menuKey = after;
      return EscapeMeant::Menu;
    }
    return EscapeMeant::Dropped;
  }
  return after.empty() ? EscapeMeant::Menu : EscapeMeant::Dropped;
}

class Editor {
 public:
  explicit Editor(Node& node) : node_(node) {}

  void Run() {
    StartScreen();
    for (;;) {
      ReadKey(node_);
      EditorKey key = ClassifyEditorKey(node_.call.lastKey);
      switch (key.command) {
        case EditorCommand::PageKey:
          Apply(key.pageKey, key.ch);
          break;
        case EditorCommand::Redraw:
          RedrawAll();
          break;
        case EditorCommand::Escape:
          if (Escape()) return;
          break;
        case EditorCommand::Ignore:
          break;
      }
    }
  }

 private:
  void StartScreen() {
    ClearScreen(node_);
    DrawEditorFrame(node_);
    DrawEditorStatus(node_);
    Resume();
  }

  void RedrawAll() {
    ClearScreen(node_);
    SetColour(node_, "37");
    for (int r = 1; r <= EditorPage::kRows; ++r)
      DrawCells(node_, page_, r, 1, EditorPage::kColumns);
    DrawEditorFrame(node_);
    DrawEditorStatus(node_);
    Resume();
  }

  void Resume() {
    SetColour(node_, "37");
    MoveCursor(node_, page_.row, page_.column);
  }

  void Apply(PageKey key, char ch) {
    PageOutcome out = ApplyPageKey(page_, key, ch);
    if (out.refused) SendToCaller(node_, std::string(1, kBell));
    DrawPaints(node_, out.paints, page_.row, page_.column);
  }

  // True when the editor is done (saved or aborted).
  bool Escape() {
    PageKey move = PageKey::Up;
    std::string menuKey;
    switch (ReadEscapeSequence(node_, move, menuKey)) {
      case EscapeMeant::Move:
        Apply(move, 0);
        return false;
      case EscapeMeant::Dropped:
        Resume();
        return false;
      case EscapeMeant::Menu:
        break;
    }
    switch (RunEditorMenu(node_, page_, menuKey)) {
      case MenuChoice::Save:
        return true;
      case MenuChoice::Abort:
        return true;
      case MenuChoice::Continue:
        Resume();
        return false;
    }
    return false;
  }

  Node& node_;
  EditorPage page_;
};

}  // namespace

void FullScreenEditor(Node& node) {
  node.call.ansiToggleLocked = true;
  node.call.statusBarFrozen = true;
  Editor(node).Run();
}

}  // namespace tolvan
