#pragma once
// Names a board as its sysop's: the names in system.cnf (with the offline-mail id made from
// the board's name) and in the texts that the demo board words as the demo. A text is
// replaced only while it is still the template's, or what an earlier naming wrote, so the
// sysop's own edits are kept; the screens draw the names from system.cnf themselves.
#include <string>
#include <vector>

#include "data/new_board.h"

namespace tolvan {

// The longest board name the screens' title rows hold.
inline constexpr size_t kLongestBoardName = 30;

// The name of a board whose sysop gave none: the machine's, as "Harbour BBS".
std::string DefaultBoardName();

// What the log-on prompt and the screens could not take as the board's or the sysop's name,
// as a message; empty when both are fine. The sysop's name is checked proper-cased.
std::string IdentityFault(const BoardIdentity& identity);

// What the board is named now (system.cnf, with its defaults).
BoardIdentity CurrentIdentity(const std::string& dir);

// The offline-mail id: the name's first eight letters and digits in capitals; empty when it
// has none.
std::string QwkIdFor(const std::string& bbsName);

// The files the board's administrator owns (the package gives them to root): system.cnf's
// bbsName, sysopName and qwkId, and the catalogue's title in arealist.cnf.
void NameBoardSettings(const std::string& dir, const std::string& templateDir,
                       const BoardIdentity& before, const BoardIdentity& identity);

struct NamedTexts {
  std::vector<std::string> written;  // paths from the board's folder
  std::vector<std::string> kept;     // the sysop's own versions, left alone
};

// The texts the board's account owns: the screen sources of the welcome, log-off and news
// screens, the auto-message, the BBS list's own entry, the general area's README.TXT (and
// its size in the area's list), and binkd.conf's names. `date` is mm-dd-yyyy.
NamedTexts NameBoardTexts(const std::string& dir, const std::string& templateDir,
                          const BoardIdentity& before, const BoardIdentity& identity,
                          const std::string& date);

}  // namespace tolvan
