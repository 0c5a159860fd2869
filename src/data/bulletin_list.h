#pragma once
// <homeDir>\bulls.dat: records of three lines (number, file, description), read from the
// start. The number is compared as text with what the caller typed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/board_files.h"

namespace tolvan {

struct Bulletin {
  std::string number;
  std::string path;  // as written; a relative one is taken from the working directory
  std::string description;
};

std::string BulletinListPath(const BoardFiles& node);
// Every record in file order; a record cut short at the end keeps empty fields.
std::vector<Bulletin> ReadBulletins(const BoardFiles& node);
// The first record numbered `selection`; nothing when there is none or no list.
std::optional<Bulletin> FindBulletin(const BoardFiles& node, std::string_view selection);
// The bulletin's file on disk.
std::string BulletinFilePath(const BoardFiles& node, const Bulletin& bulletin);

// A name the sysop may give a new bulletin file: one plain name in the text folder
// (letters, digits, '-', '_', at most one '.', up to 12 characters).
bool IsBulletinFileName(std::string_view name);
// <homeDir>\text\<name>, for a name IsBulletinFileName accepts.
std::string BulletinTextPath(const BoardFiles& node, const std::string& name);
// True when `path` lies inside the board's text folder (after resolving "..").
bool InTextFolder(const BoardFiles& node, const std::string& path);
// The path to store for a file in the text folder: relative to the working directory
// when the text folder lies below it.
std::string StoredBulletinPath(const BoardFiles& node, const std::string& path);

// Appends the record unless its number is taken; the check and the append hold the lock.
bool AddBulletin(const BoardFiles& node, const Bulletin& bulletin);
// Removes the first record numbered `number` with an atomic rewrite under the lock; false
// when there is none.
bool RemoveBulletin(const BoardFiles& node, std::string_view number);

}  // namespace tolvan
