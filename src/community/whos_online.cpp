#include "community/whos_online.h"

#include <algorithm>
#include <optional>
#include <string>

#include "io/output.h"
#include "node/node_files.h"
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

}  // namespace

void WhosOnline(Node& node) {
  ClearScreen(node);
  node.call.noLineEnd = false;
  PrintCoded(node,
             "         |2[|6Users Online|2]                 [|6City, State|2]          "
             "[|6Baud|2]|7");
  PrintPlain(node, "\xda" + std::string(30, '\xc4') + "\xc2" + std::string(29, '\xc4') + "\xc2" +
                       std::string(8, '\xc4') + "\xbf");
  // Every node with a caller, whichever nodes between are idle: callers do not fill the
  // nodes in order.
  for (int number : NodesWithCallers(node))
    if (auto entry = ReadNodeEntry(node, number)) PrintEntry(node, number, *entry);
  SetColour(node, "34");
  PrintPlain(node, "\xc0" + std::string(30, '\xc4') + "\xc1" + std::string(29, '\xc4') + "\xc1" +
                       std::string(8, '\xc4') + "\xd9");
}

}  // namespace tolvan
