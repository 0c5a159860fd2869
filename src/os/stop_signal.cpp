#include "os/stop_signal.h"

namespace tolvan {

namespace {

volatile std::sig_atomic_t noted = 0;

void Note(int signal) {
  noted = signal;
}

}  // namespace

// SA_RESTART keeps reads and writes from failing on the signal; the waits in poll() return
// at once all the same, so the node sees the note within one look.
StopSignalScope::StopSignalScope() {
  struct sigaction note {};
  note.sa_handler = Note;
  note.sa_flags = SA_RESTART;
  sigemptyset(&note.sa_mask);
  sigaction(SIGTERM, &note, &oldTerm_);
  sigaction(SIGINT, &note, &oldInt_);
}

StopSignalScope::~StopSignalScope() {
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGINT, &oldInt_, nullptr);
}

int StopSignal() {
  return noted;
}

void EndByStopSignal() {
  const int signal = noted;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace tolvan
