#include "sysop/shell.h"

#include "io/output.h"
#include "platform/programs.h"

namespace tolvan {

namespace {
constexpr int kLightCyan = 11;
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
  screen.Write("Type 'EXIT' To Return..");
  screen.NewLine();
  node.console.Refresh();
  ProgramContext context = MakeProgramContext(node);
  context.takesTerminal = true;
  RunCommandFile(context, "DROPDOSL");
  screen.Clear();
  SetColour(node, "32");
  node.call.noLineEnd = false;
  PrintCoded(node, node.special.Text(2));
  LineEnd(node);
}

}  // namespace tolvan
