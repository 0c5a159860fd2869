#pragma once
// `tolvan --new-board DIR`: the sysop's own board from the template, with its names, its
// own passwords and the sysop's account.
#include "node/command_line.h"

namespace tolvan {

int NewBoardCommand(const CommandLine& commandLine);

}  // namespace tolvan
