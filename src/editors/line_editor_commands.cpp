// The line editor's command prompt: save (with the base's origin line), abort, continue and
// the help line.
#include "data/post_message.h"
#include "editors/line_editor_parts.h"
#include "io/input.h"
#include "io/local_screen.h"
#include "io/output.h"

namespace tolvan {

namespace {

// Again repeats the command prompt, Continue goes back to the text, and Done ends the editor.
enum class Outcome { Again, Continue, Done };

// The place where StartAnsi wrote its hint, so prompts and answers cover it.
void AtCommandLine(Node& node) {
  MoveCursor(node, 2, 45);
}

void Say(Node& node, const char* colour, std::string_view text) {
  SetColour(node, colour);
  PrintPlain(node, text);
}

// Gives 0 for a key that is not exactly one character, so a local arrow (NUL plus a letter)
// matches no command.
char Upper(const std::string& key) {
  if (key.size() != 1) return 0;
  char c = key[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void AskCommand(Node& node, std::string& typedAhead) {
  AtCommandLine(node);
  Say(node, "33", "[");
  Say(node, "37", "Command/?");
  // The 12 characters of the prompt and 21 blanks make 33, the width of the hint they cover.
  // Twenty steps back then leave one blank between the colon and the answer.
  Say(node, "33", "]:" + std::string(21, ' '));
  for (int i = 0; i < 20; ++i) {
    SendToCaller(node, "\b \b");
    StepBackLocal(node);
  }
  SetColour(node, "37");
  if (typedAhead.empty()) {
    ReadKey(node);
  } else {
    // Stored as if it had just been read, so CommandPrompt finds the command in lastKey either
    // way. Clearing it makes the next round ask the caller.
    node.call.lastKey = typedAhead;
    typedAhead.clear();
  }
}

// The key that ends the help is also the command: it stays in lastKey, where CommandPrompt reads
// it.
void ShowHelp(Node& node) {
  AtCommandLine(node);
  Say(node, "31", "[");
  Say(node, "37", "<S>ave <A>bort <C>ontinue");
  Say(node, "31", "] ");
  Say(node, "32", "Key..");
  ReadKey(node);
  AtCommandLine(node);
  // Covers the 33 characters of the help line and one more.
  PrintPlain(node, std::string(34, ' '));
  if (!node.call.ansi) LineEnd(node);
}

// Without ANSI the prompt was written where the caller typed; the unfinished line is shown
// again on a fresh line so that the screen and the text agree on the column.
void BackToText(LineEditorState& editor) {
  Node& node = editor.node;
  if (node.call.ansi) {
    MoveCursor(node, editor.savedRow, editor.savedColumn);
    SetColour(node, "37");
    return;
  }
  LineEnd(node);
  node.call.noLineEnd = true;
  const std::string& text = node.call.messages.composeText;
  // With "ab\r\ncd" the last line feed is at index 3, so the unfinished line starts at 4 and "cd"
  // is shown. Text without a line feed is shown from its start.
  size_t lineStart = text.rfind('\n');
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  // PrintCoded of an empty text would give a line end.
  if (lineStart < text.size()) PrintCoded(node, std::string_view(text).substr(lineStart));
}

void Save(LineEditorState& editor) {
  Node& node = editor.node;
  MessageState& m = node.call.messages;
  m.indexBumpPending = true;
  AtCommandLine(node);
  Say(node, "33", "Saving...   ");
  // Added last, after the typed text, and just for a base that asks for it.
  if (m.currentBase.originLine == "Yes") m.composeText += OriginLine(node.identity());
}

// A key other than Y counts as no: the text stays untouched and the command prompt comes back.
bool ConfirmAbort(LineEditorState& editor) {
  Node& node = editor.node;
  MessageState& m = node.call.messages;
  AtCommandLine(node);
  Say(node, "33", "Abort? [y/N] ");
  ReadKey(node);
  if (Upper(node.call.lastKey) != 'Y') return false;
  Say(node, "33", "Aborted");
  m.indexBumpPending = false;
  // The typed text is replaced by a bare line end, so composeText is not empty after an abort.
  m.composeText = "\r\n";
  m.composeAborted = true;
  return true;
}

Outcome RunCommand(LineEditorState& editor, char command) {
  switch (command) {
    // The hint goes back first, because BackToText has to leave the cursor at the text.
    case 'C':
      AtCommandLine(editor.node);
      Say(editor.node, "32", "[Press <ESC> For Editor Commands]");
      BackToText(editor);
      return Outcome::Continue;
    case 'S':
      Save(editor);
      return Outcome::Done;
    case 'A':
      return ConfirmAbort(editor) ? Outcome::Done : Outcome::Again;
    default:
      return Outcome::Again;
  }
}

}  // namespace

// Stays in the loop until a command ends it; a second '?' given as the answer to the help is no
// command and brings the prompt back.
void CommandPrompt(LineEditorState& editor, const std::string& typedAhead) {
  std::string ahead = typedAhead;
  Node& node = editor.node;
  // The prompt's pieces share one line, so line ends are held back throughout and the caller's
  // setting returns at the end.
  bool noLineEnd = node.call.noLineEnd;
  node.call.noLineEnd = true;
  for (;;) {
    AskCommand(node, ahead);
    char command = Upper(node.call.lastKey);
    if (command == '?') {
      ShowHelp(node);
      command = Upper(node.call.lastKey);
    }
    Outcome outcome = RunCommand(editor, command);
    if (outcome == Outcome::Again) continue;
    // KeyLoop tests this flag next: Continue leaves it false and typing goes on.
    editor.done = outcome == Outcome::Done;
    break;
  }
  node.call.noLineEnd = noLineEnd;
}

}  // namespace tolvan
