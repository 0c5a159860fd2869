// The auto-message menu and the writing of a new auto-message.
#include <string>
#include <vector>

#include "community/auto_message.h"
#include "text/caller_text.h"
#include "io/input.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

// Seven lines fill rows 8 to 14, the open rows of the box that ShowAutoMessage draws.
constexpr int kMaxLines = 7;
// Text starts in column 19 there, so 40 characters end in column 58, inside the right side at 60.
constexpr int kLineWidth = 40;

void FrameLine(Node& node) {
  PrintCoded(node, "|7[\xcd" + std::string(39, '\xc4') + "\xcd]");
}

// Entry ends at an empty line, which is not stored, or after the seventh line. An empty first line
// gives an empty list.
std::vector<std::string> EnterLines(Node& node) {
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < kMaxLines) {
    node.call.noLineEnd = true;
    PrintCoded(node, "|3=> |6");
    node.call.inputMaxLength = kLineWidth;
    node.call.inputWordCaps = true;
    ReadLine(node);
    if (node.call.lineBuffer.empty()) break;
    lines.push_back(node.call.lineBuffer);
  }
  return lines;
}

void WriteAutoMessage(Node& node) {
  node.WriteLog(">> Writing Auto-Message <<");
  LineEnd(node);
  PrintCoded(node, "|6      [|4Enter Your AutoMessage Now|6]");
  FrameLine(node);
  const std::vector<std::string> lines = EnterLines(node);
  // EnterLines leaves this flag set, so it is cleared before the closing frame line is printed.
  node.call.noLineEnd = false;
  FrameLine(node);
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5Is This Correct? [y/N] |6");
  node.call.noLineEnd = false;
  if (!ReadYesNo(node, false)) {  // Enter does not save
    LineEnd(node);
    PrintCoded(node, "|6[|4AutoMessage Not Saved|6]");
    return;
  }
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|6[|4Saving AutoMsg|6] ");
  SaveAutoMessage(node, lines);
  node.call.noLineEnd = false;
  PrintCoded(node, "- [|4Done!|6]");
}

}  // namespace

// Writer Jane with lines Hi and Bye gives "Jane\r\nHi\rBye\r\r\n". Each piece is cleaned before
// its line end is added, so the cleaning never touches the separators.
std::string AutoMessageFile(const std::string& writer, const std::vector<std::string>& lines) {
  std::string text = CleanCallerText(writer) + "\r\n";
  for (const std::string& line : lines) text += CleanCallerText(line) + "\r";
  return text + "\r\n";
}

void SaveAutoMessage(Node& node, const std::vector<std::string>& lines) {
  const std::string path = AutoMessagePath(node);
  // The lock object lives until the function returns, so it spans the whole write.
  FileLock lock(path);
  WriteFileAtomic(path, AutoMessageFile(node.user.userName, lines));
}

// Only W and unknown keys come round the loop again. R leaves through the Enter that
// ShowAutoMessage throws while inAutoMsgMenu is set.
void AutoMessageMenu(Node& node) {
  for (;;) {
    node.call.activity = "Auto-Msg Menu";
    node.call.inAutoMsgMenu = true;
    LineEnd(node);
    PromptKey(node, "|7[|1Auto-Msg|7][|6R)ead W)rite Q)uit|7] |1");
    node.call.noLineEnd = false;
    const std::string key = node.call.lastKey;
    if (key == "R" || key == "r") {
      PrintPlain(node, "Read");
      PrintCoded(node, "");
      ShowAutoMessage(node);
    } else if (key == "W" || key == "w") {
      PrintPlain(node, "Write");
      WriteAutoMessage(node);
    } else if (key == "Q" || key == "q") {
      PrintPlain(node, "Quit");
      // Cleared before leaving, or a later ShowAutoMessage would enter this menu instead of
      // waiting for a key.
      node.call.inAutoMsgMenu = false;
      throw Enter{Place::MainMenu};
    }
  }
}

}  // namespace tolvan
