#pragma once
// The board as the tosser and the scanner see it: its files and configuration read as node 1
// reads them, so that the board's own store operations (records, locks, atomic rewrites, the
// purge, the system total, mailboxes) serve the program unchanged.
#include <memory>
#include <string>

#include "config/board_files.h"
#include "config/config.h"
#include "os/clock.h"

namespace ftn {

class Board {
 public:
  // Reads system.cnf, tolvan.cnf and special.txt in `workDir`; throws std::runtime_error
  // with a readable message when the board's configuration is missing.
  explicit Board(const std::string& workDir);
  ~Board();

  tolvan::BoardFiles& files() { return *files_; }
  tolvan::Clock& clock() { return *clock_; }
  const tolvan::Config& config() const { return files_->config; }
  const tolvan::Identity& identity() const { return files_->settings.identity; }
  // A file below the board's home ("\\ftn\\dupes.dat").
  std::string HomePath(const std::string& relative) const { return files_->HomePath(relative); }

 private:
  std::unique_ptr<tolvan::Clock> clock_;
  std::unique_ptr<tolvan::BoardFiles> files_;
};

}  // namespace ftn
