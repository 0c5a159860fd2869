/*
 * Makes a board folder from a template and gives it its own passwords. FindBoardTemplate picks the
 * source, MakeNewBoard copies it into an empty folder and narrows the modes of what is inside, and
 * MakeBoardOwn works on that copy, rewriting its node files and closing the folder itself last. A
 * failed copy is undone, but a failure in MakeBoardOwn leaves the files it has already rewritten
 * as they are.
 */
#include "data/new_board.h"

#include <sys/random.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "lines/programs.h"
#include "lines/ssh_link.h"
#include "os/failure.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace fs = std::filesystem;

namespace tolvan {

namespace {

bool HoldsBoard(const fs::path& dir) {
  // With the error code argument, a missing folder gives false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(dir / "tolvan.cnf", ec);
}

// The copy keeps the template's modes (0644 and 0755 from the source tree or the package);
// the board is its account's alone: folders and programs 0700, every other file 0600.
void KeepBoardPrivate(const fs::path& dir) {
  constexpr fs::perms kFile = fs::perms::owner_read | fs::perms::owner_write;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Permission changes follow symbolic links and the copy keeps links as links, so without this
    // a file outside the board could have its mode changed.
    if (entry.is_symlink()) continue;
    // The owner's execute bit is the only sign of a program; a program copied without it ends up
    // at 0600.
    const bool program = entry.is_regular_file() &&
                         (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (entry.is_directory() || program)
      fs::permissions(entry.path(), fs::perms::owner_all);
    else if (entry.is_regular_file())
      fs::permissions(entry.path(), kFile);
  }
}

// The board's node files: tolvan.cnf and node<n>.cnf (the other .cnf files hold no passwords).
std::vector<fs::path> NodeFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = ToLower(entry.path().filename().string());
    // The shortest node name is node1.cnf with 9 characters. "node.cnf" has 8 and must be kept out
    // by size, since the digit test holds for an empty range.
    const bool node = name == "tolvan.cnf" ||
                      (name.rfind("node", 0) == 0 && name.size() > 8 &&
                       name.substr(name.size() - 4) == ".cnf" &&
                       std::all_of(name.begin() + 4, name.end() - 4, ::isdigit));
    if (entry.is_regular_file() && node) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The file's lines without their line ends (a missing file: none).
std::vector<std::string> FileLines(const fs::path& file) {
  auto reader = LineReader::TryOpen(file.string());
  return reader ? reader->RemainingLines() : std::vector<std::string>{};
}

// Line 5 the system password, line 7 the shell's (empty: closed).
void NewPasswords(const fs::path& file, const std::string& systemPassword) {
  std::vector<std::string> lines = FileLines(file);
  // Keeps indexes 4 and 6 in range, and comes before the write so that a short file stays as it
  // was.
  if (lines.size() < 7) throw std::runtime_error(file.string() + " has fewer than 7 lines");
  lines[4] = systemPassword;
  lines[6].clear();
  WriteFileAtomic(file.string(), CrLfLines(lines));
  // Set after the write, so the file ends at 0600 whatever mode the write left it with.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

std::string RandomPassword(int length) {
  // These are 32 characters, without I, O, 0 and 1, so under byte % 32 each one stands for exactly
  // eight of the 256 byte values.
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string password;
  while (static_cast<int>(password.size()) < length) {
    unsigned char byte;
    if (getrandom(&byte, 1, 0) != 1) ThrowErrno("getrandom");
    if (byte >= 256 / 32 * 32) continue;  // no bias towards the first letters
    password += kAlphabet[byte % 32];
  }
  return password;
}

std::vector<std::string> MakeBoardOwn(const std::string& dir) {
  std::vector<std::string> changed;
  const std::string systemPassword = RandomPassword(12);
  // A filesystem_error is itself a system_error, so its handler must come first. The error for a
  // file with too few lines is a plain runtime_error, which neither handler takes, so it reaches
  // the caller with its own text.
  try {
    for (const fs::path& file : NodeFiles(dir)) {
      NewPasswords(file, systemPassword);
      changed.push_back(file.filename().string());
    }
    fs::permissions(dir, fs::perms::owner_all);
  } catch (const fs::filesystem_error& e) {
    throw std::runtime_error("cannot finish the board in '" + dir + "': " + e.code().message());
  } catch (const std::system_error& e) {
    throw std::runtime_error("cannot finish the board in '" + dir + "': " + e.what());
  }
  return changed;
}

bool DrawBoardScreens(const std::string& dir, const std::string& fallback) {
  fs::path tool = fs::path(ProgramFolder()) / "tolvan-screens";
  std::error_code ec;
  if (!fs::exists(tool, ec)) tool = fallback;
  // Tests again because the path may by now be the fallback, which can be empty or missing too.
  if (tool.empty() || !fs::exists(tool, ec)) return false;
  ProgramContext context;
  context.homeDir = dir;
  return RunProgram(context, {tool.string(), dir}) == 0;
}

std::string FindBoardTemplate(const std::string& fallback) {
  const std::string program = ProgramFolder();
  if (!program.empty()) {
    // For a program in /usr/bin this is /usr/share/tolvan/board.
    const fs::path installed = fs::path(program).parent_path() / "share/tolvan/board";
    if (HoldsBoard(installed)) return installed.string();
  }
  if (!fallback.empty() && HoldsBoard(fallback)) return fallback;
  return "";
}

void MakeNewBoard(const std::string& templateDir, const std::string& dir) {
  const fs::path target(dir);
  bool made = false;
  // The error for a folder that is not empty is a plain runtime_error, so the system_error handler
  // lets it through unchanged.
  try {
    if (!MakeOrFindEmptyFolder(dir, made))
      throw std::runtime_error("'" + dir + "' is not an empty directory; nothing was copied");
  } catch (const std::system_error& e) {
    throw std::runtime_error("cannot make '" + dir + "': " + e.code().message());
  }
  try {
    fs::copy(templateDir, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    // A host key left in the template by a node run there would be every new board's.
    fs::remove(target / kSshHostKeyName);
    // Removing a file that does not exist is no error, so a template without host keys passes.
    fs::remove(target / (std::string(kSshHostKeyName) + ".pub"));
    // Inside the try block, so a copy whose modes cannot be narrowed is undone as well.
    KeepBoardPrivate(target);
  } catch (const fs::filesystem_error& e) {
    // The flag carries over whether this call created the folder, to tell it from one the sysop
    // already had.
    EmptyFolderAgain(dir, made);
    throw std::runtime_error("cannot copy the board into '" + dir + "': " + e.code().message());
  }
}

}  // namespace tolvan
