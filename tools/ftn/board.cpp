/*
 * Reads the system settings first, since the clock needs their start value, then builds the file
 * layer on that clock and fills in its configuration for one node. A missing configuration leaves
 * the constructor as a runtime_error that names the files concerned.
 */
#include "ftn/board.h"

#include <stdexcept>

#include "config/settings.h"

namespace ftn {

namespace {

// The node whose configuration file the program reads (tolvan.cnf).
constexpr const char* kFirstNode = "1";

}  // namespace

Board::Board(const std::string& workDir) {
  tolvan::SystemSettings settings = tolvan::LoadSystemSettings(workDir);
  clock_ = tolvan::MakeSystemClock(0, settings.clockStart);
  files_ = std::make_unique<tolvan::BoardFiles>(*clock_, workDir);
  files_->settings = settings;
  tolvan::SpecialText special;
  try {
    tolvan::ReadConfiguration(workDir, kFirstNode, files_->config, special);
  } catch (const tolvan::ConfigMissing&) {
    throw std::runtime_error("no board here: " + tolvan::ConfigFileName(kFirstNode) +
                             " or special.txt is missing or short");
  }
}

Board::~Board() = default;

}  // namespace ftn
