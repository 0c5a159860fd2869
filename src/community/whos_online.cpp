#include "community/whos_online.h"

#include <algorithm>
#include <optional>
#include <string>

#include "io/output.h"
#include "platform/files.h"

namespace tolvan {

namespace {

struct NodeEntry {
  std::string userName;
  std::string connectSpeed;
  std::string cityState;
};

// A node file exists only while its node has a caller; fewer lines read as empty values.
std::optional<NodeEntry> ReadNodeEntry(const Node& node, int number) {
  auto reader = LineReader::TryOpen(node.WorkPath("node" + std::to_string(number) + ".dat"));
  if (!reader) return std::nullopt;
  NodeEntry e;
  for (std::string* field : {&e.userName, &e.connectSpeed, &e.cityState})
    if (!reader->Next(*field)) break;
  return e;
}

void PrintEntry(Node& node, int number, const NodeEntry& e) {
  node.call.noLineEnd = true;
  PrintCoded(node, "\xb3 |2[|1" + std::to_string(number) + "|2] |1" + e.userName + "|7");
  PadToColumn(node, 32);
  PrintCoded(node, "\xb3 |5" + e.cityState + "|7");
  PadToColumn(node, 62);
  PrintCoded(node, "\xb3 |3" + e.connectSpeed + "|7");
  PadToColumn(node, 71);
  node.call.noLineEnd = false;
  PrintPlain(node, "\xb3");
}

// The highest n of the node<n>.dat files present: each node keeps its file while it has a
// caller, so an idle node leaves a gap below a busy one.
int HighestBusyNode(const Node& node) {
  int highest = 0;
  for (const std::string& file : ListFiles(node.WorkPath(""))) {
    if (!file.starts_with("node") || !file.ends_with(".dat") || file.size() <= 8) continue;
    const std::string digits = file.substr(4, file.size() - 8);
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    highest = std::max(highest, std::stoi(digits));
  }
  return highest;
}

}  // namespace

void WhosOnline(Node& node) {
  ClearScreen(node);
  node.call.noLineEnd = false;
  PrintCoded(node,
             "         |2[|6Users Online|2]                 [|6City, State|2]          "
             "[|6Baud|2]|7");
  PrintPlain(node, "\xda" + std::string(30, '\xc4') + "\xc2" + std::string(29, '\xc4') + "\xc2" +
                       std::string(8, '\xc4') + "\xbf");
  const int highest = HighestBusyNode(node);
  for (int number = 1; number <= highest; ++number) {
    if (auto entry = ReadNodeEntry(node, number)) PrintEntry(node, number, *entry);
  }
  SetColour(node, "34");
  PrintPlain(node, "\xc0" + std::string(30, '\xc4') + "\xc1" + std::string(29, '\xc4') + "\xc1" +
                       std::string(8, '\xc4') + "\xd9");
}

}  // namespace tolvan
