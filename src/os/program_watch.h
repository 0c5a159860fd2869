#pragma once
// Watching a program that talks to the caller: the node stops it when the caller hangs up or
// the caller's time runs out, so such a program can never hold the node past either.
#include <string>

#include "os/child_process.h"

namespace tolvan {

// Why the node stopped waiting for a program.
enum class ProgramEnd {
  Exited,       // it ended by itself
  Missing,      // it does not exist or could not start
  CarrierLost,  // the caller hung up; the node ended its process group
  TimeUp,       // the caller's time ran out; the node ended its process group
  Idle,         // a transfer stood still too long; the node ended its process group
  Stopped,      // the node was told to stop (StopSignal); the node ended its process group
};

// A short grace after the hang-up signal before the group is killed.
inline constexpr int kProgramGraceMs = 1000;
// The longest the node waits before it looks at the carrier and the clock again.
inline constexpr int kProgramWatchMs = 200;

// The node-log line for a program the node ended; empty when it ended by itself.
std::string ProgramEndNote(const std::string& name, ProgramEnd end);

// True when `deadlineMs` (MonotonicMs; 0 for none) has passed.
bool DeadlinePassed(long long deadlineMs);

// Why a program on the caller's line must be ended now: the node was told to stop (Stopped)
// or `deadlineMs` has passed (TimeUp); Exited when neither.
ProgramEnd EndDue(long long deadlineMs);

// Waits for a program whose standard input and output are the line's device itself. The
// node reads nothing from the device: `statusFd` is one of its descriptors, used only for
// the hang-up report and the modem's carrier line. Ends the program's group on a hang-up or
// at `deadlineMs`, and whatever it left running when it ends by itself.
ProgramEnd WatchProgram(int statusFd, ChildProcess& child, long long deadlineMs);

}  // namespace tolvan
