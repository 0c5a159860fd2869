#include "doors/message_network.h"

#include "doors/drop_files.h"
#include "doors/line_handover.h"
#include "io/output.h"
#include "platform/files.h"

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
  // Without the program there is nothing to hand the caller's details to.
  const bool installed = ProgramInstalled(MakeProgramContext(node), kProgram);
  DropFilesScope dropFiles(node);
  if (installed) WriteDropFiles(node);
  PrintCoded(node, "|5Loading, Please Wait...");
  node.WriteLogPiece("Loading EchoMail Door...[" + node.clock.TimeText() + "] ");

  ProgramResult result;
  if (installed)
    result = RunWithLine(node, {kProgram, AbsolutePath(DropFolder(node))},
                         {DropFileEnvironment(node, "door.sys")});
  RemoveDropFiles(node);
  call.noLineEnd = false;
  node.WriteLog("Returned. [" + node.clock.TimeText() + "]");
  EndCallAfter(node, kProgram, result.end);
  if (result.end == ProgramEnd::Missing)
    PrintCoded(node, "|4EchoMail Is Not Installed. Please Inform Your SysOp!");
}

}  // namespace tolvan
