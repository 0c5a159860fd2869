// doors.cnf: shown as the file and as the doors it describes, and saved only when every
// line is understood and every door can start.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <filesystem>

#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "config/door_config.h"
#include "os/files.h"
#include "text/utf8_text.h"
#include "webadmin/html.h"
#include "webadmin/owned_file.h"
#include "webadmin/pages.h"

namespace webadmin {

namespace {

// Compared letter for letter, so "door.sys" and "DOOR.SYS" are both listed while "Door.sys" is
// refused.
constexpr std::string_view kDropFiles[] = {"door.sys",     "DORINFO1.DEF", "userinfo.txt",
                                      "CALLINFO.BBS", "DOOR32.SYS",   "DOOR.SYS"};

std::string DoorsPath(PageContext& c) { return c.board.Files().HomePath("doors.cnf"); }

// The command up to its first blank: "chess -n 1" gives "chess". Without a blank find returns npos
// and substr takes the whole command; a leading blank gives an empty name, which DoorProblem
// refuses.
std::string Program(const tolvan::DoorEntry& door) {
  return door.command.substr(0, door.command.find(' '));
}

// Why a door could not start; empty when it can.
std::string DoorProblem(PageContext& c, const tolvan::DoorEntry& door) {
  tolvan::BoardFiles& files = c.board.Files();
  if (door.name.empty() || door.name.size() > 2 ||
      !std::all_of(door.name.begin(), door.name.end(),
                   [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }))
    return "[" + door.name + "]: a door is named with one or two letters or digits";
  if (std::find(std::begin(kDropFiles), std::end(kDropFiles), door.dropFile) == std::end(kDropFiles))
    return "[" + door.name + "]: no drop file is called " + door.dropFile;
  // Returns inside this branch, so a DOS door's command is not looked for in bin/.
  if (door.kind == tolvan::DoorKind::Dos) {
    if (door.folder.empty() || door.folder.find("..") != std::string::npos ||
        !tolvan::FolderExists(files.HomePath(door.folder)))
      return "[" + door.name + "]: the folder " + door.folder + " is not in the board's folder";
    return "";
  }
  const std::string program = Program(door);
  // A program starting with "/" is taken as it stands; any other is looked for below bin/, so
  // "chess" becomes bin/chess in the board's folder.
  const std::string path = program.starts_with("/") ? program : files.HomePath("bin/" + program);
  // X_OK asks whether the account running this program may execute the file, so a program that
  // exists without execute permission is reported too.
  if (program.empty() || program.find("..") != std::string::npos || ::access(path.c_str(), X_OK) != 0)
    return "[" + door.name + "]: there is no program " + program + " in bin/ to start";
  return "";
}

// Lists the doors as the parser understood them, which lets the sysop compare them with the raw
// text. The last column reads "ready" or gives the reason from DoorProblem.
std::string DoorsTable(PageContext& c, const tolvan::DoorConfig& config) {
  std::string table =
      "<table id=\"doors\"><tr><th>Door</th><th>Name</th><th>Kind</th><th>Command</th>"
      "<th>Drop file</th><th>Nodes</th><th>Level</th><th>Charged</th><th>Check</th></tr>";
  for (const auto& [name, door] : config.doors) {
    const std::string problem = DoorProblem(c, door);
    table += "<tr><td>" + BoardHtml(name) + "</td><td>" + BoardHtml(door.title) + "</td><td>" +
             (door.kind == tolvan::DoorKind::Dos ? "dos" : "stdio") + "</td><td>" +
             BoardHtml(door.command) + "</td><td>" + BoardHtml(door.dropFile) + "</td><td>" +
             std::to_string(door.maxNodes) + "</td><td>" + std::to_string(door.minLevel) +
             "</td><td>" + (door.chargeMinutes ? "Yes" : "No") + "</td><td>" +
             (problem.empty() ? "ready" : BoardHtml(problem)) + "</td></tr>";
  }
  return table + "</table>";
}

}  // namespace

// Shows the parsed doors, the parser's complaints and the raw text for editing. A file with
// mistakes still gives a full page, since this is where they are put right.
Page DoorsPage(PageContext& c) {
  // A missing or unreadable file counts as empty text, so the page still comes up with an empty
  // table and box.
  const std::string text = tolvan::TryReadFile(DoorsPath(c)).value_or("");
  const tolvan::DoorConfig config = tolvan::ParseDoorConfig(text);
  std::string body = DoorsTable(c, config);
  if (!config.problems.empty()) body += "<pre>" + BoardHtml(config.problems) + "</pre>";
  // A notice only: the form below is drawn either way, and SaveDoors does the refusing.
  if (!Ours(DoorsPath(c)))
    body += "<p class=\"help\">doors.cnf belongs to another account: it can be read here, and "
            "changed as root only.</p>";
  body += PostForm("/doors", c.session.token,
                   "<textarea name=\"text\" rows=\"30\" cols=\"100\">" +
                       BoardHtml(text) + "</textarea><br>" + SubmitButton("Check and save"));
  body += "<p class=\"help\">A door that is not listed here still runs as bin/door&lt;name&gt;. "
          "List new doors on the DOORMENU screens too.</p>";
  return {"Doors (doors.cnf)", body};
}

// Saves the typed text as a whole or not at all. Ownership, characters, syntax and each door are
// checked before PrepareChange, so a refused text leaves the file as it was.
void SaveDoors(PageContext& c, std::string& back) {
  back = "/doors";
  const std::string path = DoorsPath(c);
  RefuseIfNotOurs(path, "doors.cnf");
  const std::string typed = c.Field("text");
  std::string text = tolvan::Utf8ToCp437(typed);
  // The text must come back unchanged from CP437; otherwise a character the file cannot hold would
  // be altered without a word.
  if (tolvan::Cp437AsUtf8(text) != typed)
    admin::Fail("The text holds a character the board's CP437 files cannot hold.");
  // The file keeps the line ends it had; browsers send CR LF.
  const std::string old = tolvan::TryReadFile(path).value_or("");
  // Old text with no CR in it has the browser's CRs removed. An old file with CRs, or an empty or
  // missing one, gets the text with the line ends as they were sent.
  if (old.find('\r') == std::string::npos && !old.empty()) std::erase(text, '\r');
  // Parsed after the line ends are settled, so what is checked is exactly what gets written.
  const tolvan::DoorConfig config = tolvan::ParseDoorConfig(text);
  // Complaints from the parser and from the door checks are gathered first, so the sysop sees them
  // together and not one for each attempt.
  std::string problems = config.problems;
  for (const auto& [name, door] : config.doors)
    if (const std::string problem = DoorProblem(c, door); !problem.empty())
      problems += problem + "\n";
  if (!problems.empty()) admin::Fail("Nothing was saved: " + tolvan::Cp437AsUtf8(problems));
  c.board.PrepareChange();
  ReplaceConfigFile(path, text);
  c.board.Log("doors.cnf Saved, " + std::to_string(config.doors.size()) + " Doors");
  c.session.notice = "doors.cnf is saved: " + std::to_string(config.doors.size()) + " doors.";
}

}  // namespace webadmin
