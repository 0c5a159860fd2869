#include "community/whos_online.h"

#include <string>

#include "data/node_status_files.h"
#include "io/output.h"
#include "text/caller_text.h"

namespace tolvan {

namespace {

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
  for (const NodeStatus& entry : ReadNodeStatusFiles(node)) PrintEntry(node, entry);
  SetColour(node, "34");
  PrintPlain(node, "\xc0" + std::string(30, '\xc4') + "\xc1" + std::string(29, '\xc4') + "\xc1" +
                       std::string(8, '\xc4') + "\xd9");
}

}  // namespace tolvan
