/*
 * Lists a file that already lies in an area's folder. The operands, the file, the existing
 * listings and any account to credit are checked before the first write, so a refusal there leaves
 * the lists and accounts as they were. After that the list record is appended, the upload is
 * credited if asked for, and the change is logged and reported.
 */
#include "admin/add_file.h"

#include "admin/accounts.h"
#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "data/extension_file.h"
#include "data/file_areas.h"
#include "data/file_list.h"
#include "data/file_names.h"
#include "data/user_files.h"
#include "os/contained_file.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace admin {

namespace {

// The result points into `areas`, so the caller must keep that vector alive. At most five digits
// reach stoi, which cannot overflow on them; text such as "1a" leaves the pointer null and fails
// as an unknown area.
const tolvan::FileArea& AreaNamed(const std::vector<tolvan::FileArea>& areas,
                                  const std::string& typed) {
  const tolvan::FileArea* area = nullptr;
  if (!typed.empty() && typed.size() < 6 &&
      typed.find_first_not_of("0123456789") == std::string::npos)
    area = tolvan::FindArea(areas, std::stoi(typed));
  if (!area) Fail("there is no file area " + typed + " (tolvan-admin areas lists them)");
  return *area;
}

std::string Description(const AdminArgs& args) {
  std::string text;
  for (size_t i = 2; i < args.operands.size(); ++i) text += (i > 2 ? " " : "") + args.operands[i];
  text = Typed(text, "the description");
  if (text.find_first_not_of(' ') == std::string::npos) Fail("the description is empty");
  if (text.size() > kLongestDescription)
    Fail("the description has " + std::to_string(text.size()) + " characters; a list holds " +
         std::to_string(kLongestDescription));
  return text;
}

// The account an upload by the sysop is credited to: the one named sysopName, else user 1.
Account SysopAccount(AdminBoard& board) {
  // The number goes back through FindAccount as text, so the Account is filled in just as for a
  // user the sysop named.
  if (auto listed = tolvan::FindListedUser(board.Files(), board.SysopName()))
    return FindAccount(board, std::to_string(listed->number));
  // Testing for the file first lets the message below mention the unmatched sysopName too.
  if (tolvan::FileExists(tolvan::UserFilePath(board.Files(), 1, ".dat")))
    return FindAccount(board, "1");
  Fail("no account to credit: nobody is named " + Shown(board.SysopName()) +
       " (sysopName in system.cnf) and there is no user 1");
}

}  // namespace

void AddFile(AdminBoard& board, const AdminArgs& args, std::ostream& out) {
  if (args.operands.size() < 3)
    Fail("add-file takes an area number, a file name and its description", kUsage);
  tolvan::BoardFiles& files = board.Files();
  std::optional<std::vector<tolvan::FileArea>> areas = tolvan::ReadAreaTable(files);
  if (!areas) Fail("cannot read " + files.WorkPath("areas.dat"));
  const tolvan::FileArea& area = AreaNamed(*areas, args.operands[0]);
  const std::string& typedName = args.operands[1];
  if (!tolvan::IsListableFileName(typedName))
    Fail(typedName + " is no name a caller can ask for: up to 8 letters, digits or marks, " +
         "a dot and up to 3 more (at most 12 characters)");
  // The folder lookup, the duplicate check, the record and the log all use the upper-case form, so
  // game.zip is listed as GAME.ZIP.
  const std::string name = tolvan::ToUpper(typedName);
  const std::string folder = tolvan::AreaDirectory(files, area);
  std::optional<std::string> path = tolvan::FileInsideDirectory(folder, name);
  if (!path)
    Fail(typedName + " is not a file in the folder of area " + std::to_string(area.number) + " (" +
         folder + ")");
  // No area is passed in, so a listing in another area also stops the command, and the message
  // says which one.
  if (std::optional<int> listed = tolvan::AreaListing(files, name))
    Fail(name + " is listed already, in area " + std::to_string(*listed));
  const std::string description = Description(args);
  // Stays empty without --credit and serves as the flag for the later steps. The online check
  // belongs here because only crediting changes a user's account.
  std::optional<Account> credited;
  if (args.credit) {
    credited = SysopAccount(board);
    RefuseIfOnline(board, *credited, args.force);
  }
  // Must come before the first write: it checks the owner of the board and opens the log that
  // board.Log needs.
  board.PrepareChange();
  const int64_t length = tolvan::FileLength(*path);
  // The record names the configured sysop as uploader, even when the credit goes to user 1.
  // Appending comes before crediting, so an exception here leaves the account uncredited.
  tolvan::AppendFileRecord(
      files, tolvan::AreaListPath(files, area),
      tolvan::FileRecord{name, description, tolvan::NumberText(length), board.SysopName(),
                         files.clock.DateText(), files.clock.TimeText()});
  if (credited) tolvan::CreditUploadTo(files, credited->number, length);
  board.Log("File [" + name + "] Listed In Area " + std::to_string(area.number) +
            (credited ? ", Credited To " + Named(*credited) : std::string()));
  out << name << " (" << length << " bytes) is listed in area " << area.number << ", "
      << Shown(area.name);
  if (credited) out << ", credited to " << Named(*credited);
  out << ".\n";
}

}  // namespace admin
