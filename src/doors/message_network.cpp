#include "doors/message_network.h"

#include "doors/drop_files.h"
#include "doors/line_handover.h"
#include "io/output.h"

namespace tolvan {

namespace {
constexpr const char* kProgram = "NETEDIT";
}  // namespace

void RunMessageNetwork(Node& node) {
  CallState& call = node.call;
  call.activity = "EchoMail";
  call.noLineEnd = false;
  PrintPlain(node, "");
  call.noLineEnd = true;
  DropFilesScope dropFiles(node);
  WriteDropFiles(node);
  PrintCoded(node, "|5Loading, Please Wait...");
  node.WriteLogPiece("Loading EchoMail Door...[" + node.clock.TimeText() + "] ");

  ProgramResult result = RunWithLine(node, {kProgram});
  RemoveDropFiles(node);
  call.noLineEnd = false;
  node.WriteLog("Returned. [" + node.clock.TimeText() + "]");
  EndCallAfter(node, kProgram, result.end);
  if (result.end == ProgramEnd::Missing)
    PrintCoded(node, "|4EchoMail Is Not Installed. Please Inform Your SysOp!");
}

}  // namespace tolvan
