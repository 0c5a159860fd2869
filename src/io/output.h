#pragma once
// The output engine: every text goes to the caller's line (unless localMode) and to the local
// screen, with the '|' colour and substitution codes interpreted by PrintCoded.
#include <string>
#include <string_view>

#include "node/node.h"
#include "text/letter_case.h"

namespace tolvan {

void PrintCoded(Node& node, std::string_view text);
void PrintPlain(Node& node, std::string_view text);
// number: "31" to "37". Nothing at all when the caller has no ANSI.
void SetColour(Node& node, std::string_view number);
// Row and column as text counted from 1 (a leading blank of a 2-3 character value is dropped).
void MoveCursor(Node& node, std::string_view row, std::string_view column);
void MoveCursor(Node& node, int row, int column);
void PrintCentred(Node& node, std::string_view text);
void PrintDot(Node& node);
void PausePrompt(Node& node);
// Shows `text` (coded) on the present line, waits for a key (in call.lastKey) and erases the
// line again; noLineEnd is left cleared.
void KeyPrompt(Node& node, std::string_view text);
void AskField(Node& node, std::string_view label, std::string_view templ);
void ApplyTypedCode(Node& node);
void PadToColumn(Node& node, int column);
void EraseBack(Node& node);
void EraseLine(Node& node);

// PrintCoded of the form feed with noLineEnd set: clears both screens.
void ClearScreen(Node& node);
// A line end: PrintPlain of an empty text with noLineEnd cleared.
void LineEnd(Node& node);

// Low-level pieces shared by the engine, the screens and the console.
void SendToCaller(Node& node, std::string_view bytes);  // nothing in localMode
void WriteLocal(Node& node, std::string_view bytes);    // the local screen only
void SetLocalColour(Node& node, int foreground, int background = -1);

}  // namespace tolvan
