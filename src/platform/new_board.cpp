/*
 * Finds a board template and copies it into a new or empty directory. The target is checked before
 * anything is copied, and whether it had to be created is remembered, because a failed copy is
 * undone differently in each case. File system errors from either stage are rethrown as messages
 * that name the directory.
 */
#include "platform/new_board.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/letter_case.h"

namespace fs = std::filesystem;

namespace tolvan {

namespace {

bool HoldsBoard(const fs::path& dir) {
  // The error_code form makes a missing or unreadable directory count as holding no board instead
  // of throwing.
  std::error_code ec;
  return fs::is_regular_file(dir / "tolvan.cnf", ec);
}

// Nothing may be overwritten or mixed into: the directory is new or empty.
bool MadeOrEmpty(const fs::path& dir, bool& made) {
  std::error_code ec;
  made = false;
  if (!fs::exists(dir, ec)) {
    fs::create_directories(dir);
    made = true;
    return true;
  }
  return fs::is_directory(dir, ec) && fs::is_empty(dir, ec);
}

void Undo(const fs::path& dir, bool made) {
  std::error_code ec;
  // A directory made here goes away entirely; one that was there before is only emptied.
  if (made) {
    fs::remove_all(dir, ec);
    return;
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

void KeepNodeFilesPrivate(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Lower-casing the extension catches NODE1.CNF as well as node1.cnf. Only the top level of the
    // board is looked at.
    const std::string ext = ToLower(entry.path().extension().string());
    if (entry.is_regular_file() && ext == ".cnf")
      fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write);
  }
}

}  // namespace

std::string FindBoardTemplate(const std::string& fallback) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two steps up from the program file: /usr/bin/tolvan leads to /usr and so to
    // /usr/share/tolvan/board.
    const fs::path installed = program.parent_path().parent_path() / "share/tolvan/board";
    if (HoldsBoard(installed)) return installed.string();
  }
  if (!fallback.empty() && HoldsBoard(fallback)) return fallback;
  return "";
}

void MakeNewBoard(const std::string& templateDir, const std::string& dir) {
  const fs::path target(dir);
  bool made = false;
  try {
    if (!MadeOrEmpty(target, made))
      throw std::runtime_error("'" + dir + "' is not an empty directory; nothing was copied");
  } catch (const fs::filesystem_error& e) {
    throw std::runtime_error("cannot make '" + dir + "': " + e.code().message());
  }
  // Kept apart from the check above, since Undo deletes whatever the target holds and may run only
  // once the target is known to have been new or empty.
  try {
    fs::copy(templateDir, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    KeepNodeFilesPrivate(target);
  } catch (const fs::filesystem_error& e) {
    Undo(target, made);
    throw std::runtime_error("cannot copy the board into '" + dir + "': " + e.code().message());
  }
}

}  // namespace tolvan
