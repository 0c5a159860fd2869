// A caller adds a board to the BBS list: three fields typed into a sample row of the table.
#include <optional>
#include <string>

#include "community/bbs_list.h"
#include "text/caller_text.h"
#include "data/bbs_list_file.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr int kFieldRow = 4;

struct Field {
  int column;
  const char* colour;
  int maxLength;
  bool upperCase;
  const char* label;  // for a caller without ANSI, whose cursor cannot be placed in the row
};
constexpr Field kNumber = {3, "36", 12, true, "Number      : "};
constexpr Field kSoftware = {18, "35", 8, false, "Software    : "};
constexpr Field kInformation = {29, "32", 47, false, "Information : "};

void DrawForm(Node& node) {
  ClearScreen(node);
  node.call.noLineEnd = false;
  SetColour(node, "37");
  PrintCoded(node, BbsTop());
  PrintCoded(node, BbsHeading());
  PrintCoded(node, BbsSeparator());
  PrintCoded(node, "\xb3 xxx-xxx-xxxx \xb3          \xb3" + std::string(49, ' ') + "\xb3");
  PrintCoded(node, BbsBottom());
}

// The cleaned entry; empty when the caller gave none (or nothing but control bytes).
std::string AskField(Node& node, const Field& field) {
  SetColour(node, field.colour);
  if (node.call.ansi) {
    MoveCursor(node, kFieldRow, field.column);
  } else {
    node.call.noLineEnd = true;
    PrintPlain(node, field.label);
  }
  node.call.inputMaxLength = field.maxLength;
  node.call.inputUpperCase = field.upperCase;
  node.call.inputWordCaps = !field.upperCase;
  ReadLine(node);
  return CleanCallerText(node.call.lineBuffer);
}

std::optional<BbsEntry> AskEntry(Node& node) {
  BbsEntry e;
  for (auto [field, value] : {std::pair{&kNumber, &e.number}, std::pair{&kSoftware, &e.software},
                              std::pair{&kInformation, &e.information}}) {
    *value = AskField(node, *field);
    if (value->empty()) return std::nullopt;
  }
  return e;
}

bool Confirmed(Node& node) {
  node.call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  node.call.noLineEnd = true;
  SetColour(node, "32");
  PrintCoded(node, "Is All The Above Correct? [y/N] ");
  SetColour(node, "36");
  node.call.noLineEnd = false;
  return ReadYesNo(node, false);
}

void File(Node& node, const BbsEntry& entry) {
  SetColour(node, "35");
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintPlain(node, "Filing");
  SetColour(node, "34");
  // One whole record, so that two nodes adding at once never interleave their lines.
  AppendBbsEntry(node, entry);
  for (int i = 0; i < 3; ++i) PrintPlain(node, ".");
  SetColour(node, "33");
  node.call.noLineEnd = false;
  node.WriteLog("(-) Added +" + entry.information + " (-)");
  PrintPlain(node, "Saved!");
}

}  // namespace

void AddBbsEntry(Node& node) {
  node.WriteLog("(-) Adding To BBS List (-)");
  DrawForm(node);
  const auto entry = AskEntry(node);
  if (!entry) {
    ClearScreen(node);
    node.call.noLineEnd = false;
    return;
  }
  if (Confirmed(node)) File(node, *entry);
}

}  // namespace tolvan
