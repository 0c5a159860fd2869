/*
 * Asks for keys, yes/no answers and typed fields, using the output engine for the prompt and
 * ReadKey or ReadLine for the answer. The prompts set call.noLineEnd to hold the cursor on their
 * line and restore or clear it afterwards, since it would otherwise stay set for later output.
 */
#include "io/input.h"
#include "io/local_screen.h"
#include "io/output.h"

namespace tolvan {

namespace {
constexpr int kWidth = 80;
constexpr int kPausePromptText = 10;
}  // namespace

void PrintCentred(Node& node, std::string_view text) {
  int length = static_cast<int>(text.size());
  if (length < kWidth) {
    bool noLineEnd = node.call.noLineEnd;
    node.call.noLineEnd = true;
    // A text of 21 characters gets (80 - 21) / 2 = 29 blanks.
    PrintPlain(node, std::string((kWidth - length) / 2, ' '));
    node.call.noLineEnd = noLineEnd;
  }
  PrintPlain(node, text);
}

void PausePrompt(Node& node) {
  node.call.noLineEnd = true;
  PrintCoded(node, node.special.Text(kPausePromptText));
  ReadKey(node);
  // The local column decides when to stop, so the caller gets one erasure for each local step
  // back.
  do {
    SendToCaller(node, "\b \b");
    StepBackLocal(node);
  } while (node.screen().Column() != 1);
  node.call.noLineEnd = false;
}

void KeyPrompt(Node& node, std::string_view text) {
  node.call.noLineEnd = true;
  PrintCoded(node, text);
  ReadKey(node);
  EraseLine(node);
  node.call.noLineEnd = false;
}

void AskField(Node& node, std::string_view label, std::string_view templ) {
  CallState& call = node.call;
  call.noLineEnd = false;
  SetColour(node, "37");
  PrintPlain(node, label);
  call.noLineEnd = true;
  SetColour(node, "34");
  PrintPlain(node, templ);
  // A bare CR puts the caller's cursor back on the template's first character, so typing
  // overwrites it.
  SendToCaller(node, "\r");
  SetColour(node, "36");
  ScreenModel& screen = LocalScreen(node);
  screen.MoveTo(screen.Row(), 1);
  call.inputMaxLength = static_cast<int>(templ.size());
  ReadLine(node);
}

bool ReadYesNoKey(Node& node, bool enterIsYes) {
  for (;;) {
    ReadKey(node);
    const std::string& key = node.call.lastKey;
    const bool enter = key == "\r";
    if (key == "y" || key == "Y" || (enter && enterIsYes)) return true;
    if (key == "n" || key == "N" || (enter && !enterIsYes)) return false;
  }
}

bool ReadYesNo(Node& node, bool enterIsYes) {
  const bool yes = ReadYesNoKey(node, enterIsYes);
  PrintPlain(node, yes ? "Yes" : "No");
  return yes;
}

}  // namespace tolvan
