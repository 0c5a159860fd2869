#include "community/whos_online.h"

#include <string>
#include <vector>

#include "data/node_status_files.h"
#include "io/output.h"
#include "text/caller_text.h"

namespace tolvan {

namespace {

// A 40-column screen wraps at its last column: the narrow table stays within 38, one caller
// on two rows (name and speed, then the city), since the wide table's three columns cannot fit.
constexpr int kNarrowEdge = 38;
constexpr int kNarrowSpeedColumn = 30;

std::string Rule(int width) {
  return std::string(static_cast<size_t>(width), '\xc4');
}

void PrintEntry(Node& node, const NodeStatus& e) {
  node.call.noLineEnd = true;
  PrintCoded(node, "\xb3 |2[|1" + std::to_string(e.node) + "|2] |1" + e.userName + "|7");
  PadToColumn(node, 32);
  PrintCoded(node, "\xb3 |5" + CleanCallerText(e.cityState) + "|7");
  PadToColumn(node, 62);
  PrintCoded(node, "\xb3 |3" + e.connectSpeed + "|7");
  PadToColumn(node, 71);
  node.call.noLineEnd = false;
  PrintPlain(node, "\xb3");
}

void PrintWide(Node& node, const std::vector<NodeStatus>& entries) {
  PrintCoded(node,
             "         |2[|6Users Online|2]                 [|6City, State|2]          "
             "[|6Baud|2]|7");
  PrintPlain(node, "\xda" + Rule(30) + "\xc2" + Rule(29) + "\xc2" + Rule(8) + "\xbf");
  for (const NodeStatus& entry : entries) PrintEntry(node, entry);
  SetColour(node, "34");
  PrintPlain(node, "\xc0" + Rule(30) + "\xc1" + Rule(29) + "\xc1" + Rule(8) + "\xd9");
}

// The row's right side; a value too long for its place pushes it on rather than wrap.
void EndNarrowRow(Node& node) {
  PadToColumn(node, kNarrowEdge);
  node.call.noLineEnd = false;
  PrintPlain(node, "\xb3");
}

void PrintNarrowEntry(Node& node, const NodeStatus& e) {
  node.call.noLineEnd = true;
  PrintCoded(node, "\xb3 |2[|1" + std::to_string(e.node) + "|2] |1" + e.userName + "|7");
  PadToColumn(node, kNarrowSpeedColumn);
  PrintCoded(node, "|3" + e.connectSpeed + "|7");
  EndNarrowRow(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "\xb3     |5" + e.cityState + "|7");
  EndNarrowRow(node);
}

void PrintNarrow(Node& node, const std::vector<NodeStatus>& entries) {
  PrintCoded(node, " |2[|6Users Online|2]             [|6Baud|2]|7");
  PrintPlain(node, "\xda" + Rule(kNarrowEdge - 2) + "\xbf");
  for (const NodeStatus& entry : entries) PrintNarrowEntry(node, entry);
  SetColour(node, "34");
  PrintPlain(node, "\xc0" + Rule(kNarrowEdge - 2) + "\xd9");
}

}  // namespace

void WhosOnline(Node& node) {
  ClearScreen(node);
  node.call.noLineEnd = false;
  // Every node with a caller, whichever nodes between are idle: callers do not fill the
  // nodes in order.
  const std::vector<NodeStatus> entries = ReadNodeStatusFiles(node);
  if (node.user.screenSize == "40")
    PrintNarrow(node, entries);
  else
    PrintWide(node, entries);
}

}  // namespace tolvan
