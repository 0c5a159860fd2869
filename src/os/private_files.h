#pragma once
// The board's files (user records with their hashes, phones and birth dates, mailboxes,
// the logs) are its account's alone, whatever umask the node was started
// with: outside the packaged service a shell's 022 would make them world-readable.
namespace tolvan {

// Sets the process's umask to 077: files the node creates are 0600, folders 0700. Programs
// the node starts (transfers, doors) inherit it.
void KeepNewFilesPrivate();

}  // namespace tolvan
