// Users: the list with a search, one user's record, level, minutes, lock, password, delete,
// and a new account. The changes are tolvan-admin's own where it has them; like it, a user
// who is online is not changed unless the sysop says so (their node would write its copy
// back at the end of the call).
#include <sstream>

#include "admin/accounts.h"
#include "admin/add_user.h"
#include "admin/admin_args.h"
#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "admin/new_password.h"
#include "admin/user_commands.h"
#include "data/extension_file.h"
#include "data/locked_accounts.h"
#include "data/new_account.h"
#include "data/node_status_files.h"
#include "data/user_accounts.h"
#include "io/output.h"
#include "os/files.h"
#include "text/letter_case.h"
#include "users/user_fields.h"
#include "webadmin/form_fields.h"
#include "webadmin/html.h"
#include "webadmin/pages.h"

namespace webadmin {

namespace {

// SetUserMinutes accepts up to this value and builds its refusal message from the same constant,
// so limit and message change together.
constexpr int kMostMinutes = 32767;

// Builds the arguments an admin command expects, as if they had been typed: the working directory
// comes from the open board and force from the form's tick box. yes is set for every command, so a
// confirmation has to be checked before this is used, as DeleteUser does with its sure box.
admin::AdminArgs Args(PageContext& c, const std::string& command,
                      std::vector<std::string> operands) {
  admin::AdminArgs args;
  args.home = c.board.Files().workDir;
  args.command = command;
  args.operands = std::move(operands);
  args.force = c.Checked("force");
  args.yes = true;
  return args;
}

// The page of the user the form names; `back` goes there.
admin::Account TheUser(PageContext& c, std::string& back) {
  const std::string number = c.Field("n");
  // Set before any check, so that a refusal thrown below or later in the handler still leads back
  // to this user's page: a field of 12 gives /user?n=12. The number is encoded because it is still
  // whatever the browser sent.
  back = "/user?n=" + EncodeQueryValue(number);
  // FindAccount is given digits and nothing else here: 12a, -3 and an empty field are refused.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    admin::Fail("No user was named.");
  return admin::FindAccount(c.board, number);
}

// Runs a tolvan-admin command; what it printed is the notice.
template <typename Command>
void Run(PageContext& c, Command command) {
  // The command writes into a string instead of to a console. The notice is set only after the
  // command returns, so one that throws leaves no half-finished output there, and HandlePost shows
  // the error as the problem instead.
  std::ostringstream out;
  command(out);
  c.session.notice = out.str();
}

// A number must match whole, a name may match in part and in either case: 12 finds user 12 and a
// user called Agent12, but not user 112 by number. The name is compared in its shown form, since
// that is what the sysop sees and types. An empty search keeps everyone.
bool Matches(const tolvan::FoundUser& user, const std::string& search) {
  if (search.empty()) return true;
  return std::to_string(user.number) == search ||
         tolvan::ToUpper(admin::Shown(user.userName)).find(tolvan::ToUpper(search)) !=
             std::string::npos;
}

// Missing data does not drop the row: an unreadable record shows ? as the level, and no extension
// file shows never as the last call. The record, extension file and node are looked up for each
// row, while the locked numbers come ready from UsersPage.
std::string UserRow(admin::AdminBoard& board, const tolvan::FoundUser& user,
                    const std::set<int>& locked) {
  tolvan::BoardFiles& files = board.Files();
  const std::optional<tolvan::UserRecord> record = tolvan::ReadUserRecord(files, user.number);
  const std::optional<tolvan::ExtensionFile> ext = tolvan::ReadExtensionFile(files, user.number);
  const std::optional<int> node = tolvan::NodeOfUser(files, user.userName);
  const std::string n = std::to_string(user.number);
  return "<tr><td>" + n + "</td><td><a href=\"/user?n=" + n + "\">" +
         Html(admin::Shown(user.userName)) + "</a></td><td>" +
         (record ? BoardHtml(record->securityLevel) : "?") + "</td><td>" +
         (ext ? BoardHtml(ext->lastCallDate) : "never") + "</td><td>" +
         (locked.contains(user.number) ? "locked" : "") + "</td><td>" +
         (node ? "node " + std::to_string(*node) : "") + "</td></tr>";
}

// Level 50 is only what the form starts with; AddUser parses whatever level arrives.
std::string AddUserForm(PageContext& c) {
  return "<h3>New account</h3>" +
         PostForm("/users/add", c.session.token,
                  TextInput("name", "", "Name", 20) +
                      TextInput("password", "", "Password", 16, "password") +
                      TextInput("level", "50", "Level", 3) + SubmitButton("Add the account"));
}

// Built once and returned by reference, which stays valid because the string is static. The name
// force is the one Args and the handlers look for, so it must be the same in all of them.
const std::string& ForceBox() {
  static const std::string box = CheckBox("force", "even though the user is online");
  return box;
}

// Makes one input per editable field, named f plus the field's key: key A would give fA, the name
// EditUserFields looks up. The account must have a record, since it is dereferenced without a
// test; UserPage checks that first.
std::string FieldsForm(PageContext& c, const admin::Account& account) {
  std::string rows;
  for (const tolvan::UserField& f : tolvan::UserFields()) {
    // EditUserFields applies this same test when it reads the form and again when it writes the
    // record. All three must agree, or a field would be shown but not saved, or saved without
    // being shown.
    if (f.input == tolvan::FieldInput::Masked || f.key == 'E') continue;
    rows += "<tr><td>" + Html(f.echo) + "</td><td><input name=\"f" + std::string(1, f.key) +
            "\" value=\"" + BoardHtml((*account.record).*f.field) + "\" maxlength=\"" +
            std::to_string(f.maxLength) + "\" size=\"" + std::to_string(f.maxLength) +
            "\"></td></tr>";
  }
  return PostForm("/user/fields", c.session.token,
                  HiddenInput("n", std::to_string(account.number)) + "<table>" + rows +
                      "</table>" + ForceBox() + SubmitButton("Save the record"));
}

// Every form carries its own hidden user number, because each posts separately and TheUser needs
// it. Like FieldsForm, this needs an account whose record was read. Without an extension file the
// minutes start out blank, and SetUserMinutes refuses a blank field.
std::string ActionsForms(PageContext& c, const admin::Account& account) {
  const std::string n = HiddenInput("n", std::to_string(account.number));
  const std::optional<tolvan::ExtensionFile> ext =
      tolvan::ReadExtensionFile(c.board.Files(), account.number);
  // Decides both the sentence shown and which of the two paths the single lock button posts to.
  const bool locked = tolvan::AccountLocked(c.board.Files(), account.number);
  const std::string& token = c.session.token;
  return "<h3>Level</h3>" +
         PostForm("/user/level", token,
                  n + TextInput("level", tolvan::Cp437AsUtf8(account.record->securityLevel),
                                "Security level (1-99)", 3) +
                      ForceBox() + SubmitButton("Set the level")) +
         "<h3>Time</h3>" +
         PostForm("/user/minutes", token,
                  n + TextInput("minutes", ext ? std::to_string(ext->minutesLeft) : "",
                                "Minutes left today", 5) +
                      ForceBox() + SubmitButton("Set the minutes")) +
         "<h3>Lock</h3><p>The account is " + (locked ? "locked" : "not locked") + ".</p>" +
         PostForm(locked ? "/user/unlock" : "/user/lock", token,
                  n + SubmitButton(locked ? "Unlock the account" : "Lock the account")) +
         "<h3>Password</h3>" +
         PostForm("/user/password", token,
                  n + TextInput("password", "", "New password", 16, "password") +
                      TextInput("again", "", "Again", 16, "password") + ForceBox() +
                      SubmitButton("Set the password")) +
         "<h3>Delete</h3>" +
         PostForm("/user/delete", token,
                  n + CheckBox("sure", "delete the record, extension and mailbox") + ForceBox() +
                      SubmitButton("Delete the account"));
}

// The length is measured on the text admin::Typed returns, not on the bytes the browser sent.
// Exactly maxLength characters pass. The maxlength in FieldsForm only guides the browser, so the
// limit has to be enforced here.
std::string Cp437Field(const std::string& typed, const std::string& what, int maxLength) {
  const std::string text = admin::Typed(typed, what);
  if (static_cast<int>(text.size()) > maxLength)
    admin::Fail(what + " is longer than " + std::to_string(maxLength) + " characters.");
  return text;
}

}  // namespace

Page UsersPage(PageContext& c) {
  const std::string search = c.Query("q");
  std::string form = "<form method=\"get\" action=\"/users\">" +
                     TextInput("q", search, "Name or number holds", 20) + SubmitButton("Search") +
                     "</form>";
  std::string table =
      "<table id=\"users\"><tr><th>#</th><th>Name</th><th>Level</th><th>Last call</th>"
      "<th></th><th>Online</th></tr>";
  // Read once before the loop, so that UserRow only looks numbers up in the set.
  const std::set<int> locked = tolvan::ReadLockedAccounts(c.board.Files());
  for (const tolvan::FoundUser& user : tolvan::ReadUserList(c.board.Files()))
    if (Matches(user, search)) table += UserRow(c.board, user, locked);
  return {"Users", form + table + "</table>" + AddUserForm(c)};
}

// Takes the number from the query, as this is a GET without form fields, so TheUser does not serve
// here. A failure has no page to go back to: HandleGet answers it with a plain error.
Page UserPage(PageContext& c) {
  const std::string number = c.Query("n");
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    admin::Fail("no user was named");
  const admin::Account account = admin::FindAccount(c.board, number);
  std::string body = "<p><a href=\"/users\">All users</a></p>";
  const std::optional<int> node = tolvan::NodeOfUser(c.board.Files(), account.userName);
  // This is only a hint from the moment the page was made. The user may come or go before a form
  // is posted, so the handlers make their own check then.
  if (node)
    body += "<p class=\"help\">Online on node " + std::to_string(*node) +
            ": changes wait for the end of the call unless you tick the box.</p>";
  // Both form builders dereference the record, so neither may run without one.
  if (!account.record)
    body += "<p>The record user/" + number + ".dat cannot be read.</p>";
  else
    body += "<h3>Record</h3><p class=\"help\">The name cannot be changed here. The password "
            "is never shown.</p>" +
            FieldsForm(c, account) + ActionsForms(c, account);
  return {"User " + admin::Named(account), body};
}

// Name, level and password are all checked before PrepareChange, so a bad one stops the request
// before the board is touched. The way back is the user list until the account exists, and then
// the new user's page.
void AddUser(PageContext& c, std::string& back) {
  back = "/users";
  const std::string name = admin::CheckedUserName(c.Field("name"));
  const int level = admin::ParseLevel(c.Field("level"));
  const std::string password = admin::CheckedPassword(c.Field("password"));
  c.board.PrepareChange();
  const int number = tolvan::MakeAccount(c.board.Files(), {name, password, level});
  // A number of 0 means no account was made, so the log line and the notice are reached only with
  // a real number.
  if (!number) admin::Fail(admin::Shown(name) + " has an account already.");
  c.board.Log("Account " + name + " (#" + std::to_string(number) + ") Added, Level " +
              std::to_string(level));
  back = "/user?n=" + std::to_string(number);
  c.session.notice = admin::Shown(name) + " is user " + std::to_string(number) + ".";
}

// Applies the form to a copy of the record and collects the names of the fields that differ. The
// online check, the preparation and the write follow only if there are some.
void EditUserFields(PageContext& c, std::string& back) {
  const admin::Account account = TheUser(c, back);
  if (!account.record) admin::Fail("The record of " + admin::Named(account) + " cannot be read.");
  tolvan::UserRecord changed = *account.record;
  std::vector<std::string> names;
  for (const tolvan::UserField& f : tolvan::UserFields()) {
    if (f.input == tolvan::FieldInput::Masked || f.key == 'E') continue;
    const std::string key = std::string("f") + f.key;
    // A field the form did not send keeps its stored value; one sent empty goes on and can clear
    // it.
    if (!c.form.contains(key)) continue;
    std::string value = Cp437Field(c.Field(key), f.echo, f.maxLength);
    // Stripped before the comparison, so codes typed into an otherwise unchanged plain name do not
    // count as a change.
    if (f.field == &tolvan::UserRecord::realName) value = tolvan::NameWithoutCodes(value);
    if (value == changed.*f.field) continue;
    changed.*f.field = value;
    names.push_back(f.echo);
  }
  // Leaves before the online check, so saving an untouched form is no error even while the user is
  // on a node.
  if (names.empty()) {
    c.session.notice = "Nothing was changed.";
    return;
  }
  admin::RefuseIfOnline(c.board, account, c.Checked("force"));
  c.board.PrepareChange();
  // Only the editable fields are copied into the record handed to the callback. Masked fields and
  // the one with key E keep what that record holds.
  const bool done = tolvan::UpdateUserRecord(
      c.board.Files(), account.number, [&](tolvan::UserRecord& record) {
        for (const tolvan::UserField& f : tolvan::UserFields())
          if (f.input != tolvan::FieldInput::Masked && f.key != 'E')
            record.*f.field = changed.*f.field;
      });
  if (!done) admin::Fail("The record of " + admin::Named(account) + " cannot be read.");
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  // The log names the changed fields but not their old or new contents.
  c.board.Log("Record Of " + admin::Named(account) + " Changed: " + list);
  c.session.notice = admin::Named(account) + ": " + list + " changed.";
}

// The level is passed on as typed and not parsed here, unlike in AddUser. What SetLevel prints
// becomes the notice.
void SetUserLevel(PageContext& c, std::string& back) {
  const admin::Account account = TheUser(c, back);
  Run(c, [&](std::ostream& out) {
    admin::SetLevel(c.board, Args(c, "level", {std::to_string(account.number), c.Field("level")}),
                    out);
  });
}

void SetUserMinutes(PageContext& c, std::string& back) {
  const admin::Account account = TheUser(c, back);
  const std::string typed = c.Field("minutes");
  // The order of the tests matters: stoi would throw on an empty or non-numeric text, and the
  // limit of five digits keeps its input at 99999 or less, so it cannot overflow. 32767 is
  // accepted and 32768 refused.
  if (typed.empty() || typed.size() > 5 || typed.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(typed) > kMostMinutes)
    admin::Fail("The minutes must be a whole number from 0 to " + std::to_string(kMostMinutes) + ".");
  const int minutes = std::stoi(typed);
  admin::RefuseIfOnline(c.board, account, c.Checked("force"));
  c.board.PrepareChange();
  int before = 0;
  // The old value is taken inside the change itself, so the log gives the minutes that were
  // replaced, not those the form showed earlier.
  tolvan::ChangeExtensionFile(c.board.Files(), account.number, [&](tolvan::ExtensionFile& ext) {
    before = ext.minutesLeft;
    ext.minutesLeft = minutes;
  });
  c.board.Log("Minutes Of " + admin::Named(account) + " Set From " + std::to_string(before) +
              " To " + std::to_string(minutes));
  c.session.notice = admin::Named(account) + ": " + std::to_string(minutes) + " minutes left.";
}

// Differs from UnlockUser only in the command name and the flag. The page offers one of the two by
// the state it saw, so a stale page can ask to lock an account that is locked already.
void LockUser(PageContext& c, std::string& back) {
  const admin::Account account = TheUser(c, back);
  Run(c, [&](std::ostream& out) {
    admin::SetLocked(c.board, Args(c, "lock", {std::to_string(account.number)}), true, out);
  });
}

void UnlockUser(PageContext& c, std::string& back) {
  const admin::Account account = TheUser(c, back);
  Run(c, [&](std::ostream& out) {
    admin::SetLocked(c.board, Args(c, "unlock", {std::to_string(account.number)}), false, out);
  });
}

void SetUserPassword(PageContext& c, std::string& back) {
  const admin::Account account = TheUser(c, back);
  if (!account.record) admin::Fail("The record of " + admin::Named(account) + " cannot be read.");
  const std::string password = admin::CheckedPassword(c.Field("password"));
  if (c.Field("again") != c.Field("password"))
    admin::Fail("The two passwords differ; nothing was changed.");
  // ResetPassword asks for the new password through a function; here it is typed and checked
  // beforehand, so the function just hands it over.
  admin::ResetPassword(c.board, account, c.Checked("force"), [&] { return password; });
  c.session.notice = admin::Named(account) + ": the password is changed.";
}

void DeleteUser(PageContext& c, std::string& back) {
  const admin::Account account = TheUser(c, back);
  if (!c.Checked("sure")) admin::Fail("Tick the box to delete the account.");
  // The session depends on this account: without its record, StillSysop would end the session at
  // the next request.
  if (account.number == c.session.userNumber) admin::Fail("You cannot delete your own account here.");
  Run(c, [&](std::ostream& out) {
    admin::DeleteUser(c.board, Args(c, "delete", {std::to_string(account.number)}), out);
  });
  // Changed only after the command has succeeded, since the user's page has nobody left to show. A
  // refusal above keeps the way back to that page.
  back = "/users";
}

}  // namespace webadmin
