#include "sysop/shell.h"

#include "io/output.h"
#include "lines/programs.h"

namespace tolvan {

namespace {
constexpr int kLightCyan = 11;
constexpr const char* kNotice = "Type 'EXIT' To Return..";
}  // namespace

void ShellToDos(Node& node) {
  node.WriteLog("-/-/- SysOp Shelling To DOS -/-/-");
  node.call.noLineEnd = false;
  SetColour(node, "32");
  LineEnd(node);
  PrintCoded(node, node.special.Text(1));
  ScreenModel& screen = node.screen();
  screen.SetForeground(kLightCyan);
  screen.Clear();
  screen.Write(kNotice);
  screen.NewLine();
  // The notice has to be on the console before the command file takes the terminal.
  node.console.Refresh();
  ProgramContext context = MakeProgramContext(node);
  context.takesTerminal = true;
  context.terminalNotice = kNotice;
  RunCommandFile(context, "DROPDOSL");
  screen.Clear();
  SetColour(node, "32");
  node.call.noLineEnd = false;
  PrintCoded(node, node.special.Text(2));
  LineEnd(node);
}

}  // namespace tolvan
