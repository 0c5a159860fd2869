// The sysop's A and D in the bulletin area: bulls.dat and the bulletin files change here,
// and never outside the board's text folder.
#include <string>
#include <vector>

#include "data/bulletin_list.h"
#include "community/bulletins.h"
#include "io/input.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kMaxTextLines = 99;
constexpr int kTextWidth = 79;

// Both input settings are set on every call, so that one question's length or word capitals do not
// carry over to the next. Callers treat an empty answer as giving up.
std::string Ask(Node& node, const std::string& label, int maxLength, bool wordCaps = false) {
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, label);
  node.call.inputMaxLength = maxLength;
  node.call.inputWordCaps = wordCaps;
  ReadLine(node);
  return node.call.lineBuffer;
}

// y or Y is yes; n, N and Enter are no; other keys are ignored.
bool AskYesNo(Node& node, const std::string& question) {
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, question);
  node.call.noLineEnd = false;
  return ReadYesNo(node, false);
}

void Say(Node& node, const std::string& text) {
  LineEnd(node);
  PrintCoded(node, "|2[|6" + text + "|2]");
}

// Looks at the first two characters only, so it relies on the question's limit of 2. "7" and "42"
// pass; "0" and "07" fail on their first digit.
bool IsBulletinNumber(const std::string& number) {
  if (number.empty() || number[0] < '1' || number[0] > '9') return false;
  return number.size() == 1 || (number[1] >= '0' && number[1] <= '9');
}

std::vector<std::string> ReadBulletinText(Node& node) {
  LineEnd(node);
  PrintCoded(node, "|5Enter The Bulletin Text Now (An Empty Line Ends It):");
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < kMaxTextLines) {
    node.call.noLineEnd = true;
    PrintCoded(node, "|3: |6");
    // The ": " prompt takes two of the 79 columns, which leaves 77 for the text.
    node.call.inputMaxLength = kTextWidth - 2;
    ReadLine(node);
    if (node.call.lineBuffer.empty()) break;
    lines.push_back(node.call.lineBuffer);
  }
  return lines;
}

// Writes a new bulletin file; false when one appeared meanwhile.
bool WriteNewText(const std::string& path, const std::vector<std::string>& lines) {
  // Looked at again here, because the first look came before the sysop typed the text and answered
  // the question.
  if (FileExists(path)) return false;
  WriteFileAtomic(path, CrLfLines(lines));
  return true;
}

}  // namespace

// Everything is asked and checked before anything is written, so giving up at any question leaves
// the disk as it was. The text file is written before the list entry, so that a listed bulletin
// does not point to a text still to be written.
void SysopAddBulletin(Node& node) {
  Bulletin b;
  b.number = Ask(node, "|1Bulletin Number (1-99) : |6", 2);
  if (b.number.empty()) return;
  if (!IsBulletinNumber(b.number)) return Say(node, "Bulletin Numbers Run From 1 To 99");
  if (FindBulletin(node, b.number)) return Say(node, "Bulletin Number Already In Use");
  const std::string name = Ask(node, "|1File Name In TEXT      : |6", 12);
  if (name.empty()) return;
  if (!IsBulletinFileName(name)) return Say(node, "Give A Plain File Name, Such As BULL3.TXT");
  b.description = Ask(node, "|1Description            : |6", 40, true);
  if (b.description.empty()) return;

  const std::string path = BulletinTextPath(node, name);
  // Remembers whether this call creates the file. An existing file is only linked to, and must
  // survive if the list then refuses the entry.
  const bool newText = !FileExists(path);
  std::vector<std::string> text;
  if (newText) {
    text = ReadBulletinText(node);
    if (text.empty()) return Say(node, "Bulletin Not Added");
  } else {
    Say(node, "Using The Existing File " + name);
  }
  if (!AskYesNo(node, "|5Add Bulletin [|6" + b.number + "|5]? [y/N] |6"))
    return Say(node, "Bulletin Not Added");
  if (newText && !WriteNewText(path, text)) return Say(node, "The File Appeared Meanwhile");
  b.path = StoredBulletinPath(node, path);
  // The number was free when it was typed but may have been taken since. The file written above is
  // then removed again, so that no text is left without an entry.
  if (!AddBulletin(node, b)) {
    if (newText) RemoveFile(path);
    return Say(node, "Bulletin Number Already In Use");
  }
  node.WriteLog("[-] Added Bulletin [" + b.number + "] [" + b.description + "] [-]");
  Say(node, "Bulletin Added - List It On The BULLMENU Screen");
}

// The list entry goes first and the file is a separate question, so answering no there still
// leaves the bulletin deleted.
void SysopDeleteBulletin(Node& node) {
  const std::string number = Ask(node, "|1Delete Bulletin Number : |6", 2);
  if (number.empty()) return;
  const auto bulletin = FindBulletin(node, number);
  if (!bulletin) return Say(node, "Bulletin Not Available");
  if (!AskYesNo(node, "|5Delete [|6" + number + " - " + bulletin->description + "|5]? [y/N] |6"))
    return;
  // Fails when the entry has gone since it was looked up, for instance while the question stood
  // open.
  if (!RemoveBulletin(node, number)) return Say(node, "Bulletin Not Available");
  node.WriteLog("[-] Deleted Bulletin [" + number + "] [" + bulletin->description + "] [-]");
  Say(node, "Bulletin Deleted");

  const std::string file = BulletinFilePath(node, *bulletin);
  if (!FileExists(file)) return;
  // The path comes from the stored entry, which may point anywhere, so a file outside the text
  // folder is never offered for deletion.
  if (!InTextFolder(node, file)) return Say(node, "Its File Lies Outside TEXT And Stays");
  if (AskYesNo(node, "|5Delete Its File Too? [y/N] |6")) {
    RemoveFile(file);
    Say(node, "File Deleted");
  }
}

}  // namespace tolvan
