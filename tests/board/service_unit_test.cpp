// The packaged service units, as systemd itself judges them: `systemd-analyze security` scores
// its exposure (10 = none of the sandboxing, 0 = all of it) without running the service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "harness/run_program.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

constexpr const char* kSystemdAnalyze = "/usr/bin/systemd-analyze";

// The nodes' unit and the sysop's web page's unit.
TEST(ServiceUnit, IsSandboxedWithExposureBelowTwo) {
  if (!FileExists(kSystemdAnalyze)) GTEST_SKIP() << "systemd-analyze is not installed";
  struct Unit {
    const char* source;
    const char* name;  // as systemd-analyze names it
  };
  for (const Unit& u : {Unit{TOLVAN_SOURCE_DIR "/scripts/tolvan@.service", "tolvan@i.service"},
                        Unit{TOLVAN_SOURCE_DIR "/packaging/tolvan-webadmin.service",
                             "tolvan-webadmin.service"}}) {
    SCOPED_TRACE(u.name);
    TempDir dir;
    const std::string unit = dir.path() + "/" + std::filesystem::path(u.source).filename().string();
    std::filesystem::copy_file(u.source, unit);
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
}

}  // namespace
}  // namespace tolvan::test
