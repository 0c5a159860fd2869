// File areas: areas.dat edited under its lock. The areas' files and lists stay on disk
// when an area is removed.
#include <filesystem>

#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "data/file_areas.h"
#include "data/file_list.h"
#include "os/files.h"
#include "webadmin/board_values.h"
#include "webadmin/html.h"
#include "webadmin/pages.h"

namespace webadmin {

namespace {

constexpr size_t kLongestAreaName = 40;
constexpr size_t kLongestDirectory = 120;

// Reads the table for display. An unreadable table ends the request through Fail, so it is not
// mistaken for a board without areas.
std::vector<tolvan::FileArea> Areas(PageContext& c) {
  std::optional<std::vector<tolvan::FileArea>> areas = tolvan::ReadAreaTable(c.board.Files());
  if (!areas) admin::Fail("cannot read " + c.board.Files().WorkPath("areas.dat"));
  return *areas;
}

// The inputs shared by the edit form of a row and the form for a new area; ReadFields takes the
// same three names back. The stem is missing here because it is asked for once, when the area is
// added.
std::string Fields(const tolvan::FileArea& area) {
  return TextInput("name", tolvan::Cp437AsUtf8(area.name), "Name", 26) +
         TextInput("directory", tolvan::Cp437AsUtf8(area.directory), "Folder", 22) +
         TextInput("level", std::to_string(area.minLevel), "Level", 3);
}

// One table row with its own edit form. The hidden number tells EditArea and RemoveArea which area
// is meant, and `last` decides whether the remove button is drawn.
std::string AreaRow(PageContext& c, const tolvan::FileArea& area, bool last) {
  tolvan::BoardFiles& files = c.board.Files();
  // A list that cannot be read shows as "none", while one that is read but empty shows as 0.
  const std::optional<tolvan::FileList> list =
      tolvan::ReadFileList(files, tolvan::AreaListPath(files, area));
  const std::string number = HiddenInput("number", std::to_string(area.number));
  std::string row =
      "<tr><td>" + std::to_string(area.number) + "</td><td><a href=\"/files?area=" +
      std::to_string(area.number) + "\">" + Html(admin::Shown(area.name)) + "</a></td><td>data/" +
      BoardHtml(area.listStem) + ".dat</td><td>" +
      (list ? std::to_string(list->records.size()) : "none") + "</td><td>" +
      PostForm("/areas/edit", c.session.token, number + Fields(area) + SubmitButton("Save"));
  if (last)
    row += PostForm("/areas/remove", c.session.token, number + SubmitButton("Remove the last area"));
  return row + "</td></tr>";
}

// Gives the place in the vector, not the area's number. The typed number is compared as text, so
// "02" or "x" simply matches nothing and ends in Fail.
size_t Find(const std::vector<tolvan::FileArea>& areas, const std::string& number) {
  for (size_t i = 0; i < areas.size(); ++i)
    if (std::to_string(areas[i].number) == number) return i;
  admin::Fail("There is no area " + number + ".");
}

// Below the home directory (no "..") or absolute; the folder must exist, or is made when
// the sysop asks for it.
std::string Directory(PageContext& c, tolvan::FileArea& area) {
  const std::string typed = ListName(c.Field("directory"), "The folder", kLongestDirectory);
  if (typed.find('|') != std::string::npos) admin::Fail("The folder holds no | codes.");
  // Compares whole path components: "files/../x" is refused, while "files/a..b" passes.
  for (const auto& part : std::filesystem::path(typed))
    if (part == "..") admin::Fail("The folder may not climb out with \"..\".");
  // AreaDirectory works from the area itself, so the typed folder has to be in it before the path
  // is asked for.
  area.directory = typed;
  const std::string path = tolvan::AreaDirectory(c.board.Files(), area);
  if (!tolvan::FolderExists(path)) {
    if (!c.Checked("make")) admin::Fail("There is no folder " + typed + " (tick the box to make it).");
    tolvan::MakeDirectories(path);
  }
  return typed;
}

// Fills the three fields both forms share and leaves number and stem alone. The folder comes last
// because Directory may create it: a bad name or level has then already ended the request with
// nothing made on disk.
void ReadFields(PageContext& c, tolvan::FileArea& area) {
  area.name = ListName(c.Field("name"), "The name", kLongestAreaName);
  area.minLevel = WholeNumber(c.Field("level"), "The level", 0, 99);
  area.directory = Directory(c, area);
}

}  // namespace

Page AreasPage(PageContext& c) {
  const std::vector<tolvan::FileArea> areas = Areas(c);
  std::string table =
      "<table id=\"areas\"><tr><th>#</th><th>Name</th><th>List</th><th>Files</th>"
      "<th>Settings</th></tr>";
  for (size_t i = 0; i < areas.size(); ++i) table += AreaRow(c, areas[i], i + 1 == areas.size());
  // Starting values for the form alone: folder "files/" and level 10. The number 0 is not shown or
  // sent; AddArea gives out the real one.
  tolvan::FileArea fresh{0, "", "", "files/", 10};
  const std::string add =
      "<h3>New area</h3>" +
      PostForm("/areas/add", c.session.token,
               Fields(fresh) + TextInput("stem", "", "List stem (data/STEM.dat)", 8) +
                   CheckBox("make", "make the folder") + SubmitButton("Add the area"));
  return {"File areas",
          table + "</table><p class=\"help\">Folders are below the board's folder or absolute. "
                  "Area 1 is open to everyone in the file section. Removing an area leaves its "
                  "list and its files on disk.</p>" + add};
}

// Checks the typed values first, then adds the area inside ChangeAreaTable, where the stem can be
// compared with the table as it is at that moment. A Fail in the callback also skips the log line
// and the notice.
void AddArea(PageContext& c, std::string& back) {
  // Set ahead of the checks, so the page to return to is known even when one of them throws.
  back = "/areas";
  tolvan::FileArea area;
  ReadFields(c, area);
  area.listStem = FileStem(c.Field("stem"));
  c.board.PrepareChange();
  tolvan::ChangeAreaTable(c.board.Files(), [&](std::vector<tolvan::FileArea>& areas) {
    // Two areas with one stem would share a list file. FileStem has put the new stem in lower
    // case, so "GAMES" collides with a stored "games".
    for (const tolvan::FileArea& other : areas)
      if (other.listStem == area.listStem)
        admin::Fail("Area " + std::to_string(other.number) + " lists its files in data/" +
                    area.listStem + ".dat already.");
    // Numbers run from 1 without gaps because removal is limited to the end: after three areas the
    // next is 4. The log and the notice below use the number set here.
    area.number = static_cast<int>(areas.size()) + 1;
    areas.push_back(area);
  });
  c.board.Log("File Area " + std::to_string(area.number) + " [" + area.name + "] Added, Folder " +
              area.directory + ", Level " + std::to_string(area.minLevel));
  c.session.notice =
      "Area " + std::to_string(area.number) + ", " + admin::Shown(area.name) + ", is added.";
}

// Replaces an area's name, folder and level. The area is looked up inside the callback, since its
// place in the table may have changed after the page was drawn.
void EditArea(PageContext& c, std::string& back) {
  back = "/areas";
  tolvan::FileArea changed;
  ReadFields(c, changed);
  const std::string number = c.Field("number");
  c.board.PrepareChange();
  tolvan::ChangeAreaTable(c.board.Files(), [&](std::vector<tolvan::FileArea>& areas) {
    tolvan::FileArea& area = areas[Find(areas, number)];
    // The whole entry is overwritten, so the number and stem the form does not carry are copied
    // over first; without them the area would lose its number and its list.
    changed.number = area.number;
    changed.listStem = area.listStem;
    area = changed;
  });
  c.board.Log("File Area " + number + " [" + changed.name + "] Changed: Folder " +
              changed.directory + ", Level " + std::to_string(changed.minLevel));
  c.session.notice = "Area " + number + " is saved.";
}

// Takes the last area off the table. The row shows the button for the last area only, but a page
// drawn before another area was added can still send an older number, so the place is checked
// again here.
void RemoveArea(PageContext& c, std::string& back) {
  back = "/areas";
  const std::string number = c.Field("number");
  c.board.PrepareChange();
  tolvan::FileArea removed;
  tolvan::ChangeAreaTable(c.board.Files(), [&](std::vector<tolvan::FileArea>& areas) {
    const size_t at = Find(areas, number);
    if (at + 1 != areas.size()) admin::Fail("Only the last area can be removed.");
    if (areas.size() == 1) admin::Fail("The file section needs its first area.");
    // Copied before pop_back destroys the entry, because the log line still needs the name.
    removed = areas[at];
    areas.pop_back();
  });
  c.board.Log("File Area " + number + " [" + removed.name + "] Removed");
  c.session.notice = "Area " + number + " is removed; its list and files stay on disk.";
}

}  // namespace webadmin
