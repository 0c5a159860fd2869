/*
 * Shows one mail and returns what a reply needs of it. ShowMail clears the screen, draws the
 * header for the caller's kind of terminal and hands the body to TextShow, which works byte by
 * byte: it acts on pipe codes, pauses at full pages and watches for the stop key. Meanwhile it
 * fills rawText and hasQuoteBox, and it goes on doing so after a stop, so the returned text is
 * whole even when the caller saw only part of it.
 */
#include "mail/show_mail.h"

#include "io/input.h"
#include "io/local_screen.h"
#include "io/output.h"
#include "data/netmail_queue.h"

namespace tolvan {

namespace {

constexpr int kLinesPerPage = 19;
constexpr char kQuoteCorner = static_cast<char>(0xDA);
constexpr const char* kPlainRule = "[=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=]";

void PrintAt(Node& node, int row, int column, const std::string& text, bool coded = false) {
  MoveCursor(node, row, column);
  node.call.noLineEnd = true;
  coded ? PrintCoded(node, text) : PrintPlain(node, text);
  node.call.noLineEnd = false;
}

void AnsiHeader(Node& node, const MailRecord& mail) {
  CallState& call = node.call;
  SetColour(node, "35");
  // The box is stepped, and its widths must agree with the cursor columns below: the top is 1 + 27
  // + 1 = 29 wide, so the second row's corner goes at column 29; that piece is 40 wide and ends at
  // column 68, where the right border stands and the 68-wide bottom ends.
  PrintPlain(node, "\xda" + std::string(27, '\xc4') + "\xbf");
  call.noLineEnd = true;
  PrintPlain(node, "\xb3");
  MoveCursor(node, 2, 29);
  call.noLineEnd = false;
  PrintPlain(node, "\xc0" + std::string(38, '\xc4') + "\xbf");
  call.noLineEnd = true;
  PrintPlain(node, "\xb3");
  MoveCursor(node, 3, 68);
  call.noLineEnd = false;
  PrintPlain(node, "\xb3");
  PrintPlain(node, "\xc0" + std::string(66, '\xc4') + "\xd9");
  SetColour(node, "36");
  PrintAt(node, 2, 3, "From : ");
  PrintAt(node, 3, 30, "Date : ");
  PrintAt(node, 3, 51, "Time : ");
  // Drawn last of the labels because the title is printed wherever the cursor then stands: column
  // 3 plus 7 characters gives column 10, in line with the sender's name above.
  PrintAt(node, 3, 3, "Title: ");
  SetColour(node, "34");
  call.noLineEnd = true;
  PrintCoded(node, mail.title);
  call.noLineEnd = false;
  SetColour(node, "33");
  PrintAt(node, 2, 10, mail.from, true);
  PrintAt(node, 3, 37, mail.date, true);
  PrintAt(node, 3, 58, mail.time, true);
  MoveCursor(node, 5, 1);
  if (auto origin = ParseNetmailNote(mail.fromNote)) {
    SetColour(node, "36");
    PrintPlain(node, "NetMail From " + FormatAddress(origin->address));
  }
  SetColour(node, "37");
  LineEnd(node);
}

// Title and name go through PrintPlain here, whereas AnsiHeader prints them with PrintCoded.
void PlainHeader(Node& node, const MailRecord& mail) {
  PrintPlain(node, kPlainRule);
  PrintPlain(node, " Email Title: " + mail.title);
  PrintPlain(node, " Email From : " + mail.from);
  if (auto origin = ParseNetmailNote(mail.fromNote))
    PrintPlain(node, " Net Address: " + FormatAddress(origin->address));
  PrintPlain(node, " Send Date  : " + mail.date);
  PrintPlain(node, " Send Time  : " + mail.time);
  PrintPlain(node, kPlainRule);
}

// A code taken from the text: colours and substitutions act, nothing of the code shows.
void ApplyTextCode(Node& node, char code) {
  // Saved and put back because PrintCoded must not end the line in the middle of the text.
  bool noLineEnd = node.call.noLineEnd;
  node.call.noLineEnd = true;
  PrintCoded(node, std::string("|") + code);
  node.call.noLineEnd = noLineEnd;
}

void ShowByte(Node& node, char c) {
  SendToCaller(node, std::string_view(&c, 1));
  if (c == '\r') return;  // the LF after it makes the new line locally
  if (c == '\n') {
    NewLineLocal(node);
  } else {
    WriteLocal(node, std::string_view(&c, 1));
  }
}

// Space from the caller or the local keyboard stops the text; other keys are dropped.
bool StoppedByKey(Node& node) {
  // Asked first so that ReadKey is called only when a key is there and the text does not halt to
  // wait for one.
  if (!KeyWaiting(node)) return false;
  ReadKey(node);
  return node.call.lastKey == " ";
}

class TextShow {
 public:
  TextShow(Node& node, ShownMail& shown) : node_(node), shown_(shown) {}

  void Run(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i] == '\0' ? ' ' : text[i];
      shown_.rawText += c;
      if (c == kQuoteCorner) shown_.hasQuoteBox = true;
      // A pipe takes the next byte with it: for "|5Hi" all four bytes go into rawText, but only
      // "Hi" reaches ShowByte. The extra step of i also keeps the code byte from being counted as
      // a line.
      if (c == '|' && i + 1 < text.size()) {
        char code = text[++i] == '\0' ? ' ' : text[i];
        shown_.rawText += code;
        if (!aborted_) ApplyTextCode(node_, code);
      } else if (!aborted_) {
        ShowByte(node_, c);
        if (c == '\r') ++lines_;
      }
      // Lines are counted by CR, but the pause also needs local column 1: after a line with text,
      // the CR leaves the local column alone and the LF that follows brings it to the new line, so
      // the prompt does not split the pair.
      if (!aborted_ && lines_ >= kLinesPerPage && node_.screen().Column() == 1) {
        PausePrompt(node_);
        lines_ = 0;
      }
      if (!aborted_ && StoppedByKey(node_)) {
        aborted_ = true;
        LineEnd(node_);
      }
    }
  }

 private:
  Node& node_;
  ShownMail& shown_;
  bool aborted_ = false;
  int lines_ = 0;
};

}  // namespace

ShownMail ShowMail(Node& node, const MailRecord& mail) {
  ShownMail shown{mail.from, mail.fromNote, mail.title, "", false};
  node.call.noLineEnd = true;
  ClearScreen(node);
  node.call.noLineEnd = false;
  if (node.call.ansi) {
    AnsiHeader(node, mail);
  } else {
    PlainHeader(node, mail);
  }
  // ParseMailbox strips the line end that closes the text, so one is added back to finish the last
  // line; it becomes part of rawText too.
  TextShow(node, shown).Run(mail.text + "\r\n");
  return shown;
}

}  // namespace tolvan
