#pragma once
// A new board from the template: the demo board as installed with the program, or the
// source tree's board/ when the program runs from its build directory.
#include <string>
#include <vector>

namespace tolvan {

// <prefix>/share/tolvan/board beside the running program's <prefix>/bin, else `fallback`
// (the source tree's board); empty when neither holds a board (a tolvan.cnf).
std::string FindBoardTemplate(const std::string& fallback);

// Copies the template into `dir`, made when missing, and leaves the node files (*.cnf, which
// hold passwords in the clear) readable by the owner only. Throws std::runtime_error with a
// message for the sysop when `dir` is not an empty directory, or when the copy fails (what
// was copied is removed again).
void MakeNewBoard(const std::string& templateDir, const std::string& dir);

// The names that make a copied board the sysop's own.
struct BoardIdentity {
  std::string bbsName;
  std::string sysopName;
};

// Gives every node file of the board one new random system password (line 5) and a closed
// shell (line 7 empty) and makes the folder private (0700). Returns the node files changed.
// Throws std::runtime_error with a message.
std::vector<std::string> MakeBoardOwn(const std::string& dir);

// A password of `length` capitals and digits (typed answers are turned to capitals).
std::string RandomPassword(int length);

// Runs tolvan-screens (beside this program, else `fallback`) over the board; false when it
// is missing or fails.
bool DrawBoardScreens(const std::string& dir, const std::string& fallback);

}  // namespace tolvan
