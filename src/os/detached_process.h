#pragma once
// A program started to outlive the one that starts it, as a daemon: in a session of its own,
// a child of init rather than of its starter (nobody waits for it), standard input from
// /dev/null, standard output and error appended to a file, the default signal dispositions.
#include <string>
#include <vector>

namespace tolvan {

// Starts `argv` (argv[0] looked up on PATH unless it holds a '/') in `dir`. False, with the
// reason in `error`, when it could not be started.
bool StartDetached(const std::vector<std::string>& argv, const std::string& dir,
                   const std::string& outputPath, std::string& error);

}  // namespace tolvan
