#include "doors/message_network.h"

#include "doors/drop_files.h"
#include "doors/line_handover.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr const char* kProgram = "NETEDIT";

// Lines the program leaves for the node log (netedit<n>.log in the home directory): written
// after the node's own line, which holds both the start and the return time.
void TakeProgramLog(Node& node) {
  const std::string path = node.HomePath("\\netedit" + node.NodeId() + ".log");
  auto reader = LineReader::TryOpen(path);
  if (!reader) return;
  for (std::string line; reader->Next(line);)
    if (!line.empty()) node.WriteLog(line);
  RemoveFile(path);
}

// The minutes the program's own file transfers took (netedit<n>.use), charged as the file
// section charges its transfers.
void TakeProgramCharge(Node& node) {
  const std::string path = node.HomePath("\\netedit" + node.NodeId() + ".use");
  std::optional<std::string> minutes = TryReadFile(path);
  if (!minutes) return;
  RemoveFile(path);
  int used = ParseWholeNumber(minutes->substr(0, minutes->find_first_of("\r\n")));
  if (used > 0) node.call.minutesLeft -= used;
}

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
  // The program runs file transfers on the line, so it translates its own text.
  if (installed)
    result = RunWithLine(node, {kProgram, AbsolutePath(DropFolder(node))},
                         {.environment = DropFileEnvironment(node, "door.sys"), .talksText = false});
  RemoveDropFiles(node);
  call.noLineEnd = false;
  node.WriteLog("Returned. [" + node.clock.TimeText() + "]");
  TakeProgramLog(node);
  TakeProgramCharge(node);
  EndCallAfter(node, kProgram, result.end);
  if (result.end == ProgramEnd::Missing)
    PrintCoded(node, "|4EchoMail Is Not Installed. Please Inform Your SysOp!");
}

}  // namespace tolvan
