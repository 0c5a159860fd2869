#pragma once
// The board's files (user records with their hashes, phones and birth dates, mailboxes,
// the logs, uploads) are its account's alone, whatever umask a program was started with:
// outside the packaged service a shell's 022 would make them world-readable.
#include <string>

namespace tolvan {

// Sets the process's umask to 077: files a board program creates are 0600, folders 0700.
// Programs the node starts (transfers, doors) inherit it.
void KeepNewFilesPrivate();

// Gives a received file the board's own mode, 0600, whatever mode its sender asked for (a
// Zmodem sender names one, setuid bits and all). False, and nothing changed, when `path` is
// not a regular file of its own: a link (never followed), a second name of another file, a
// folder, a pipe or a device.
bool MakePrivateRegularFile(const std::string& path);

}  // namespace tolvan
