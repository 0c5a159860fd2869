#pragma once
// The first texts of a board of the sysop's own, in place of the demo board's: the screens
// that named the demo (their sources draw the names from system.cnf), and the texts that
// hold the names themselves.
#include <string>

namespace tolvan {

struct BoardIdentity;

// Screen sources (UTF-8, for tolvan-screens).
std::string OwnWelcomeSource();
std::string OwnLogoffSource();
// `date` is mm-dd-yyyy, the day the board was made.
std::string OwnNewsSource(const std::string& date);

// CP437 texts with CR LF line ends.
std::string OwnAutoMessage(const BoardIdentity& identity);
std::string OwnReadMe(const BoardIdentity& identity);

}  // namespace tolvan
