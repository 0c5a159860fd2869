/*
 * Asks whether the message is to be written in the full-screen editor; on yes it reads a title
 * with a limit of 19 characters, shows who the message goes to and runs the editor. textComposed
 * records the outcome: false after No, true once FullScreenEditor has returned.
 */
#include "editors/compose.h"
#include "editors/full_screen_editor.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr int kEditorQuestion = 12;
constexpr int kTitleLength = 19;

}  // namespace

void OfferFullScreenEditor(Node& node, ComposeKind kind) {
  CallState& call = node.call;
  MessageState& m = call.messages;
  ClearScreen(node);
  call.noLineEnd = true;
  PrintCoded(node, node.special.Text(kEditorQuestion));
  call.noLineEnd = false;
  if (!ReadYesNoKey(node, true)) {  // Enter takes the full-screen editor
    PrintPlain(node, "No");
    m.textComposed = false;
    return;
  }
  PrintPlain(node, "Yes");
  LineEnd(node);
  call.noLineEnd = true;
  PrintCoded(node, "|5Please Enter The [|6Title|5]: |1");
  call.inputMaxLength = kTitleLength;
  call.inputWordCaps = true;
  ReadLine(node);
  m.composeTitle = call.lineBuffer;
  LineEnd(node);
  call.noLineEnd = true;
  PrintCoded(node,
             std::string(kind == ComposeKind::Private ? "|5This Will Be A Private Message To |6"
                                                      : "|5This Will Be A Public Message To |6") +
                 m.composeTo + "|5...");
  call.noLineEnd = false;
  FullScreenEditor(node);
  // Set on every normal return from the editor, whatever was typed; an exception from it would
  // skip this line and the next.
  m.textComposed = true;
  call.statusBarFrozen = false;
}

}  // namespace tolvan
