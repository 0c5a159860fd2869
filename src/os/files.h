#pragma once
// File services over the board's CR LF text files: home-relative paths, the line reader
// (numbers read in the forms of text/number_forms.h), atomic rewrites, whole-record appends,
// advisory locks and directory queries.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/number_forms.h"

namespace tolvan {

// Joins a stored path (which may use '\') onto `base`; every component is matched exactly
// first and then case-insensitively against what exists, so "TEXT\WELCOME.ANS" finds
// "text/Welcome.ans". Components that do not exist are kept as written.
std::string ResolvePath(const std::string& base, std::string_view relative);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Length in bytes; -1 when the file does not exist.
int64_t FileLength(const std::string& path);
// Names (not paths) of the regular files in a directory, sorted; empty when it is missing.
std::vector<std::string> ListFiles(const std::string& dir);
// Free space of the file system holding `dir`, in thousands of bytes.
int64_t FreeSpaceKb(const std::string& dir);
// Deletes a file; a missing file is no error.
void RemoveFile(const std::string& path);
void RenameFile(const std::string& from, const std::string& to);
// Creates the folder and any missing above it, each new one 0700.
void MakeDirectories(const std::string& dir);
// For a folder a command fills from nothing (a new board, a restored one), so that nothing of
// another board is ever mixed in: true when `dir` is made now (`made` set) or is an empty
// folder. Throws std::system_error when it cannot be made.
bool MakeOrFindEmptyFolder(const std::string& dir, bool& made);
// Takes out again what was put into such a folder: all of it when it was made, else what it
// holds.
void EmptyFolderAgain(const std::string& dir, bool made);
// `path` from the root, for a program that starts in another directory.
std::string AbsolutePath(const std::string& path);
// Creates the folder if needed and makes it the board account's alone (mode 0700).
void MakePrivateDirectory(const std::string& dir);

// Reads a text file the way the system reads its data files: a line ends at CR and a
// following LF is skipped (a lone LF also ends a line).
class LineReader {
 public:
  // Throws std::system_error when the file cannot be opened.
  explicit LineReader(const std::string& path);
  static std::optional<LineReader> TryOpen(const std::string& path);
  // The next whole line; false at the end of the file.
  bool Next(std::string& line);
  // The next line or InputPastEnd.
  std::string Line();
  // The lines not read yet, each as Next gives it.
  std::vector<std::string> RemainingLines();
  // The next line read as a number: leading blanks skipped, then the number; InputPastEnd at
  // the end of the file.
  double Number();
  bool AtEnd() const { return pos_ >= data_.size(); }

 private:
  LineReader() = default;
  std::string data_;
  size_t pos_ = 0;
};

// Reads a whole file; throws std::system_error when it cannot be opened.
std::string ReadFile(const std::string& path);
// The same, or nothing when the file cannot be opened or read.
std::optional<std::string> TryReadFile(const std::string& path);

// Joins lines with CR LF after each.
std::string CrLfLines(const std::vector<std::string>& lines);

// Replaces the file as a whole: a temporary file in the same directory, flushed, renamed.
void WriteFileAtomic(const std::string& path, std::string_view contents);
// The same for a file that holds a secret: readable and writable by the board's account only
// (mode 0600), whatever an older copy allowed.
void WritePrivateFile(const std::string& path, std::string_view contents);
// Appends one whole record in a single write (creating the file when missing).
void AppendRecord(const std::string& path, std::string_view bytes);

// An advisory lock held for a read-modify-write of a shared file. It locks a companion file
// (path + ".lck") so that the atomic rename of the data file does not lose the lock.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace tolvan
