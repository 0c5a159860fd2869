#pragma once
// The board tolvan-admin works on, as its files see it: the directory it was given (where
// tolvan.cnf, system.cnf, bases.dat and areas.dat are), node 1's configuration for the home
// directory, and system.cnf's settings.
#include <memory>
#include <string>

#include "config/board_files.h"
#include "os/clock.h"

namespace admin {

class AdminBoard {
 public:
  // Throws AdminError when `dir` holds no board.
  explicit AdminBoard(const std::string& dir);

  tolvan::BoardFiles& Files() { return files_; }
  const std::string& SysopName() const { return files_.settings.identity.sysopName; }

  // Before a change: refuses to run as another account than the board's owner (files it
  // created would lock the nodes out), and opens admin.log, where every change is logged.
  void PrepareChange();
  // Root working on a board that belongs to another account (the package's): true, and
  // nothing is refused yet.
  bool RootForOwner() const;
  // Runs on as the board's account from here (its groups, group and user), for files that
  // must stay that account's.
  void BecomeOwner();
  void Log(const std::string& line);

 private:
  std::unique_ptr<tolvan::Clock> clock_;
  tolvan::BoardFiles files_;
};

}  // namespace admin
