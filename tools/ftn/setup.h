#pragma once
// tolvan-ftn setup: a leaf board's ftn.cnf and binkd.conf from a few answers (our address, the
// uplink's address, where it answers, the password and the areas), each taken from an option
// or asked for. The networked bases are marked where they end, so the first scan sends what
// is posted from then on.
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ftn/address.h"
#include "ftn/ftn_config.h"

namespace ftn {

struct SetupAnswers {
  std::optional<Address> address;
  std::optional<Address> uplink;
  std::string uplinkHost;  // host:port where the uplink's binkd answers
  std::string password;
  std::string listen;      // address:port our binkd listens on
  std::vector<AreaLink> areas;
  bool haveAreas = false;  // given on the command line (none is an answer too)
};

// The options of `tolvan-ftn setup`; false with `error` set for one it cannot take.
bool ParseSetupOptions(const std::vector<std::string>& args, SetupAnswers& answers,
                       std::string& error);

// The files for `home`, the board's home directory.
std::string SetupFtnConfig(const SetupAnswers& answers);
std::string SetupBinkdConfig(const SetupAnswers& answers, const std::string& home,
                             const std::string& bbsName, const std::string& sysopName);

// The whole command in `home`: asks on `out`/`in` for what the options left out, checks the
// answers (the areas against bases.dat), writes both files (readable by the board's account
// only: they hold the password) and marks the bases. Returns the exit status.
int RunSetup(const std::string& home, SetupAnswers answers, std::istream& in, std::ostream& out,
             std::ostream& err);

}  // namespace ftn
