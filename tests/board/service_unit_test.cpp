// The packaged service units, as systemd itself judges them: `systemd-analyze security` scores
// each one's exposure (10 = none of the sandboxing, 0 = all of it) without running it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "harness/run_program.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

constexpr const char* kSystemdAnalyze = "/usr/bin/systemd-analyze";

// The nodes' unit, and echomail's and binkd's beside it.
TEST(ServiceUnit, EachUnitIsSandboxedWithExposureBelowTwo) {
  if (!FileExists(kSystemdAnalyze)) GTEST_SKIP() << "systemd-analyze is not installed";
  struct Unit {
    const char* source;
    const char* name;    // as systemd-analyze names it
  } units[] = {{"scripts/tolvan@.service", "tolvan@i.service"},
               {"packaging/tolvan-ftn.service", "tolvan-ftn.service"},
               {"packaging/tolvan-binkd.service", "tolvan-binkd.service"}};
  for (const Unit& u : units) {
    SCOPED_TRACE(u.source);
    TempDir dir;
    const std::string unit = dir.path() + "/" + std::filesystem::path(u.source).filename().string();
    std::filesystem::copy_file(std::string(TOLVAN_SOURCE_DIR "/") + u.source, unit);
    ProgramRun run = RunToEnd({kSystemdAnalyze, "security", "--offline=yes", "--no-pager", unit});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string mark = std::string("Overall exposure level for ") + u.name + ": ";
    const size_t at = run.output.find(mark);
    ASSERT_NE(at, std::string::npos) << run.output;
    const double exposure = std::strtod(run.output.c_str() + at + mark.size(), nullptr);
    EXPECT_LT(exposure, 2.0) << run.output;
    // Each of these counts against the unit when it is missing (marked with a cross).
    for (const char* setting : {"SystemCallFilter=~@privileged", "ProtectProc=", "UMask="})
      EXPECT_EQ(run.output.find(std::string("\xE2\x9C\x97 ") + setting), std::string::npos)
          << setting;
  }
  // binkd.conf holds the uplink's password: echomail's programs may read it, never change it.
  for (const char* unit : {"tolvan-ftn.service", "tolvan-binkd.service"})
    EXPECT_NE(ReadFile(TOLVAN_SOURCE_DIR "/packaging/" + std::string(unit))
                  .find("ReadOnlyPaths=-/var/lib/tolvan/binkd.conf\n"),
              std::string::npos)
        << unit;
}

}  // namespace
}  // namespace tolvan::test
