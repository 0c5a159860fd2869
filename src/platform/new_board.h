#pragma once
// A new board from the template: the demo board as installed with the program, or the
// source tree's board/ when the program runs from its build directory.
#include <string>

namespace tolvan {

// <prefix>/share/tolvan/board beside the running program's <prefix>/bin, else `fallback`
// (the source tree's board); empty when neither holds a board (a tolvan.cnf).
std::string FindBoardTemplate(const std::string& fallback);

// Copies the template into `dir`, made when missing, and leaves the node files (*.cnf, which
// hold passwords in the clear) readable by the owner only. Throws std::runtime_error with a
// message for the sysop when `dir` is not an empty directory, or when the copy fails (what
// was copied is removed again).
void MakeNewBoard(const std::string& templateDir, const std::string& dir);

}  // namespace tolvan
