#include "editors/compose.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr int kQuoteWidth = 77;  // visible columns between the box's sides

const std::string kTop = "|7\xda" + std::string(28, '\xc4') + "[|1Quoted Message Text|7]" +
                         std::string(28, '\xc4') + "\xbf\r\n";
const std::string kBottom = "|7\xc0" + std::string(kQuoteWidth, '\xc4') + "\xd9|6\r\n\r\n";
constexpr const char* kLineStart = "\xb3|6";

// The text after an earlier quote box: up to and including its lower-right corner, then the
// colour code that follows the box. Nothing when the corner is missing.
std::string AfterOldQuote(const std::string& rawText) {
  size_t corner = rawText.find('\xd9');
  if (corner == std::string::npos) return "";
  size_t from = corner + 1 + 2;
  return from < rawText.size() ? rawText.substr(from) : "";
}

// The quote box around `text`; codes count no columns, lines are not wrapped.
std::string QuoteBox(const std::string& text) {
  std::string box = kTop + kLineStart;
  int column = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '|') {
      box += c;
      if (i + 1 < text.size()) box += text[++i];
    } else if (c == '\n') {
      column = 0;
    } else if (c == '\r') {
      if (column < kQuoteWidth) box.append(kQuoteWidth - column, ' ');
      box += "|7\xb3\r\n";
      box += kLineStart;
      column = 0;
    } else {
      box += c;
      ++column;
    }
  }
  // The line opened after the text's final line end holds nothing; a text without a final
  // line end has its last line closed instead.
  if (box.ends_with(kLineStart)) {
    box.resize(box.size() - 3);
  } else {
    if (column < kQuoteWidth) box.append(kQuoteWidth - column, ' ');
    box += "|7\xb3\r\n";
  }
  return box + kBottom;
}

}  // namespace

void QuoteIntoReply(Node& node, const std::string& rawText, bool& hasQuoteBox) {
  LineEnd(node);
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5Reading In Text...");
  std::string text = rawText;
  if (hasQuoteBox) {
    PrintCoded(node, " (Removing Previous Quote)...");
    text = AfterOldQuote(rawText);
  }
  node.call.noLineEnd = false;
  hasQuoteBox = false;
  node.call.messages.composeText += QuoteBox(text);
}

}  // namespace tolvan
