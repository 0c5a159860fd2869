/*
 * Opens a board's directory for the commands and carries its settings, configuration, clock and
 * log. Construction is enough for reading; a change needs PrepareChange first, which checks the
 * owner and opens the log. When root works on another account's board, BecomeOwner has to run
 * before PrepareChange, which otherwise refuses.
 */
#include "admin/admin_board.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "admin/admin_error.h"
#include "config/config.h"
#include "config/settings.h"
#include "os/files.h"
#include "os/log_stamp.h"

namespace admin {

namespace {

// Hands the path back so the check can sit inside the constructor's initializer, ahead of the
// first read of the settings.
std::string CheckedDir(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) Fail("no board directory " + dir);
  return dir;
}

// A uid without a passwd entry is shown as its number.
std::string AccountName(uid_t uid) {
  const passwd* account = ::getpwuid(uid);
  return account ? account->pw_name : std::to_string(uid);
}

}  // namespace

// The clock is needed to build files_, so clock_ must stay declared before it in the class. That
// is also why the settings are loaded once here just for the clock's start.
AdminBoard::AdminBoard(const std::string& dir)
    : clock_(tolvan::MakeSystemClock(1.0, tolvan::LoadSystemSettings(CheckedDir(dir)).clockStart)),
      files_(*clock_, dir) {
  files_.settings = tolvan::LoadSystemSettings(dir);
  tolvan::SpecialText special;
  try {
    tolvan::ReadConfiguration(dir, "1", files_.config, special);
  } catch (const tolvan::ConfigMissing&) {
    Fail(dir + " holds no board: tolvan.cnf or special.txt is missing or short (use --home DIR)");
  }
}

void AdminBoard::PrepareChange() {
  struct stat st;
  // Root gets no exception here, since its files would belong to root.
  if (::stat(files_.workDir.c_str(), &st) == 0 && st.st_uid != ::geteuid())
    Fail("the board belongs to " + AccountName(st.st_uid) + "; run tolvan-admin as that account (" +
         "sudo -u " + AccountName(st.st_uid) + " tolvan-admin ...), so that the nodes can still " +
         "use the files it writes");
  try {
    files_.log.Open(files_.WorkPath("admin.log"));
  } catch (const std::system_error& e) {
    Fail(std::string("cannot write admin.log: ") + e.what());
  }
}

bool AdminBoard::RootForOwner() const {
  struct stat st;
  return ::geteuid() == 0 && ::stat(files_.workDir.c_str(), &st) == 0 && st.st_uid != 0;
}

void AdminBoard::BecomeOwner() {
  struct stat st;
  if (::stat(files_.workDir.c_str(), &st) != 0) Fail("cannot read " + files_.workDir);
  const passwd* account = ::getpwuid(st.st_uid);
  // Groups come first and the user last: after setuid the process no longer has the right to
  // change its groups. An owner without a passwd entry gets an empty supplementary list, so root's
  // groups are not carried along.
  const bool groups = account ? ::initgroups(account->pw_name, st.st_gid) == 0
                              : ::setgroups(0, nullptr) == 0;
  if (!groups || ::setgid(st.st_gid) != 0 || ::setuid(st.st_uid) != 0)
    Fail("cannot become " + AccountName(st.st_uid) + ", the board's account");
}

void AdminBoard::Log(const std::string& line) {
  files_.WriteLog(tolvan::LogStamp(files_.clock) + " " + line);
}

}  // namespace admin
