#pragma once
// The reader's working state and the pieces that the read loop, the screen and the
// new-scan share.
#include <optional>
#include <string>

#include "data/base_view.h"
#include "node/node.h"

namespace tolvan {

// The message on screen, kept for the reply and its quote.
struct ShownMessage {
  std::string numberLine;
  std::string from, to, title, date, time;
  std::string rawText;  // NULs as spaces, codes kept
  bool hasQuoteBox = false;
};

struct ReaderSession {
  explicit ReaderSession(Node& node);
  Node& node;
  BaseView view;
  ShownMessage shown;
  bool layoutDrawn = false;
  bool outputAborted = false;
  int plainLines = 0;  // lines shown to a caller without ANSI since the last pause
  bool damageLogged = false;
};

// How the read loop leaves a base.
enum class ReadEnd { Quit, EndOfBase };

// Reads the base from record `first` (0-based) on, or, when `skipTarget` is given, from the
// record whose number line equals it. Returns Quit on Q outside a new-scan and EndOfBase at
// the end of the base during a new-scan; every other way out enters the message menu.
ReadEnd ReadFrom(ReaderSession& session, size_t first, std::optional<std::string> skipTarget);

// The screen: the header for `shown`, the text window and the prompt.
void ShowHeader(ReaderSession& session);
void ShowText(ReaderSession& session, const std::string& text);
void ShowReadPrompt(ReaderSession& session);
void ClearTextWindow(ReaderSession& session);

// The new-scan's test: the record's date is on or after the caller's last call.
bool IsNewSince(const std::string& date, const UserExtension& ext);
// The caller's last call as a DateKey.
int ScanReference(const UserExtension& ext);

}  // namespace tolvan
