// Files of one area: the list with moves and deletes, and the files in the area's folder
// that no list names yet, to list with a description (as tolvan-admin add-file does). Every
// change of a list holds the list's lock, which the nodes' uploads take too.
#include <set>
#include <sstream>

#include "admin/add_file.h"
#include "admin/admin_args.h"
#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "data/file_areas.h"
#include "data/file_list.h"
#include "os/contained_file.h"
#include "os/files.h"
#include "text/letter_case.h"
#include "webadmin/html.h"
#include "webadmin/pages.h"

namespace webadmin {

namespace {

// An area table that cannot be read ends the request here, so callers go on only with a table that
// was read. An empty table is not a failure at this point; FilesPage answers that case itself.
std::vector<tolvan::FileArea> Areas(PageContext& c) {
  std::optional<std::vector<tolvan::FileArea>> areas = tolvan::ReadAreaTable(c.board.Files());
  if (!areas) admin::Fail("cannot read " + c.board.Files().WorkPath("areas.dat"));
  return *areas;
}

// Compares text with text instead of parsing: area 7 is found by "7" but not by "07", and a huge
// typed number cannot overflow. The result refers into the vector passed in, so that vector has to
// outlive it.
const tolvan::FileArea& AreaNamed(const std::vector<tolvan::FileArea>& areas,
                                  const std::string& typed) {
  for (const tolvan::FileArea& area : areas)
    if (std::to_string(area.number) == typed) return area;
  // This relies on Fail not returning, as there is no area to hand back after it.
  admin::Fail("There is no file area " + typed + ".");
}

// A GET form, so the choice travels in the URL as ?area=7, where FilesPage picks it up with Query.
// The option values are the same decimal text that AreaNamed compares with.
std::string AreaChoice(const std::vector<tolvan::FileArea>& areas, int current) {
  std::string html = "<form method=\"get\" action=\"/files\"><label>Area <select name=\"area\">";
  for (const tolvan::FileArea& area : areas)
    html += "<option value=\"" + std::to_string(area.number) + "\"" +
            (area.number == current ? " selected" : "") + ">" + std::to_string(area.number) +
            " " + Html(admin::Shown(area.name)) + "</option>";
  return html + "</select></label> " + SubmitButton("Show") + "</form>";
}

// Leaves out the area the file is in, because MoveFile refuses a move to the same area. With a
// single area on the board the select has no options.
std::string MoveTargets(const std::vector<tolvan::FileArea>& areas, int from) {
  std::string html = "<select name=\"to\">";
  for (const tolvan::FileArea& area : areas)
    if (area.number != from)
      html += "<option value=\"" + std::to_string(area.number) + "\">" +
              std::to_string(area.number) + " " + Html(admin::Shown(area.name)) + "</option>";
  return html + "</select> ";
}

// Each record becomes a table row with two forms of its own, one for moving and one for deleting.
// The folder is looked up once, before the loop, and serves the on-disk check of all the rows.
std::string ListedRows(PageContext& c, const std::vector<tolvan::FileArea>& areas,
                       const tolvan::FileArea& area, const tolvan::FileList& list) {
  const std::string folder = tolvan::AreaDirectory(c.board.Files(), area);
  std::string rows;
  for (const tolvan::FileRecord& r : list.records) {
    // Both forms of the row carry these two fields, and Named reads them back under the same
    // names, so a field renamed here has to be renamed there too.
    const std::string which =
        HiddenInput("area", std::to_string(area.number)) + HiddenInput("name", r.fileName);
    // A record may outlive its file: with no such file inside the area's folder, the row stays and
    // is marked offline.
    const bool onDisk = tolvan::FileInsideDirectory(folder, r.fileName).has_value();
    rows += "<tr><td>" + BoardHtml(r.fileName) + (onDisk ? "" : " (offline)") + "</td><td>" +
            BoardHtml(r.size) + "</td><td>" + BoardHtml(r.uploader) + "</td><td>" +
            BoardHtml(r.dateAdded) + "</td><td>" + Html(admin::Shown(r.description)) +
            "</td><td>" +
            PostForm("/files/move", c.session.token,
                     which + MoveTargets(areas, area.number) + SubmitButton("Move")) +
            PostForm("/files/delete", c.session.token,
                     which + CheckBox("disk", "and the file on disk") + SubmitButton("Delete")) +
            "</td></tr>";
  }
  return rows;
}

// Finds the difference between folder and list by name alone, without regard to letter case: a
// file readme.txt counts as listed when the record says README.TXT. Each name left over gets its
// own form, which posts to /files/add.
std::string UnlistedForms(PageContext& c, const tolvan::FileArea& area,
                          const tolvan::FileList& list) {
  std::set<std::string> listed;
  for (const tolvan::FileRecord& r : list.records) listed.insert(tolvan::ToUpper(r.fileName));
  std::string html;
  for (const std::string& name : tolvan::ListFiles(tolvan::AreaDirectory(c.board.Files(), area))) {
    // Names that start with a dot are passed over, so they are not offered even though no list
    // names them.
    if (name.starts_with(".") || listed.contains(tolvan::ToUpper(name))) continue;
    html += PostForm("/files/add", c.session.token,
                     HiddenInput("area", std::to_string(area.number)) + HiddenInput("name", name) +
                         Html(tolvan::Cp437AsUtf8(name)) + " " +
                         TextInput("description", "", "Description", 51) +
                         SubmitButton("List it"));
  }
  return html.empty() ? "<p>Every file in the folder is listed.</p>" : html;
}

// What the change handlers need from a posted form, once Named has checked it. The area is a copy,
// so it does not depend on the vector beside it; the vector is kept so that MoveFile can look up
// its target in the same reading of the table.
struct FileArgs {
  std::vector<tolvan::FileArea> areas;
  tolvan::FileArea area;
  std::string name;
};

// The common start of the three change handlers. It sets back before the first step that can fail,
// so the caller has the area's page to return to even when the request is refused. A negative
// parse result becomes area 0 in that URL.
FileArgs Named(PageContext& c, std::string& back) {
  FileArgs args;
  back = "/files?area=" + std::to_string(std::max(0, tolvan::ParseWholeNumber(c.Field("area"))));
  args.areas = Areas(c);
  args.area = AreaNamed(args.areas, c.Field("area"));
  args.name = c.Field("name");
  // The name is joined to folder paths later on, so anything but a plain file name has to be
  // refused before a handler uses it.
  if (!tolvan::IsPlainFileName(args.name)) admin::Fail("That is no file name.");
  return args;
}

}  // namespace

Page FilesPage(PageContext& c) {
  const std::vector<tolvan::FileArea> areas = Areas(c);
  // This has to come before areas.front() below, which is undefined for an empty vector.
  if (areas.empty()) return {"Files", "<p>The board has no file areas.</p>"};
  const std::string typed = c.Query("area");
  // Without an area in the query the first of the table is shown. The reference points into areas,
  // which lives until the page is built.
  const tolvan::FileArea& area = typed.empty() ? areas.front() : AreaNamed(areas, typed);
  tolvan::BoardFiles& files = c.board.Files();
  // When no list can be read the page is built with an empty one, so the files of the folder then
  // turn up in the second section, ready to be listed.
  const tolvan::FileList list =
      tolvan::ReadFileList(files, tolvan::AreaListPath(files, area)).value_or(tolvan::FileList{});
  return {"Files of area " + std::to_string(area.number) + ", " + admin::Shown(area.name),
          AreaChoice(areas, area.number) +
              "<table id=\"files\"><tr><th>Name</th><th>Size</th><th>Uploader</th><th>Added</th>"
              "<th>Description</th><th></th></tr>" +
              ListedRows(c, areas, area, list) +
              "</table><h3>In the folder, not listed</h3>" + UnlistedForms(c, area, list)};
}

// Builds the arguments the add-file command would get, in the order area, name, description, and
// runs the same AddFile. What the command would print is caught in a string and becomes the
// notice.
void ListFile(PageContext& c, std::string& back) {
  const FileArgs file = Named(c, back);
  admin::AdminArgs args;
  args.command = "add-file";
  args.operands = {std::to_string(file.area.number), file.name, c.Field("description")};
  std::ostringstream out;
  admin::AddFile(c.board, args, out);
  c.session.notice = out.str();
}

// The checks that need no change come first, so a refused move leaves list and folder as they
// were. After that the record leaves the old list, the file moves, and the record joins the new
// list. A file that is offline moves as a record only.
void MoveFile(PageContext& c, std::string& back) {
  const FileArgs file = Named(c, back);
  const tolvan::FileArea& to = AreaNamed(file.areas, c.Field("to"));
  if (to.number == file.area.number) admin::Fail("The file is in that area already.");
  tolvan::BoardFiles& files = c.board.Files();
  const std::string toFolder = tolvan::AreaDirectory(files, to);
  const std::string name = tolvan::ToUpper(file.name);
  if (tolvan::FileExists(tolvan::ResolvePath(toFolder, name)))
    admin::Fail("Area " + std::to_string(to.number) + "'s folder holds a " + name + " already.");
  if (!tolvan::FolderExists(toFolder)) admin::Fail("There is no folder " + toFolder + ".");
  c.board.PrepareChange();
  // Looked up before the list is touched; no value means the file is offline, and the move on disk
  // is then skipped.
  const std::optional<std::string> onDisk =
      tolvan::FileInsideDirectory(tolvan::AreaDirectory(files, file.area), file.name);
  // The removed record is kept, because it is what goes into the other list, or back into this one
  // if the file cannot be moved.
  const std::optional<tolvan::FileRecord> record =
      tolvan::RemoveFileRecord(tolvan::AreaListPath(files, file.area), file.name);
  if (!record) admin::Fail(name + " is not listed in area " + std::to_string(file.area.number) + ".");
  // The test for an existing file above can be out of date by now, as an upload may have arrived
  // in between, so the move itself must not replace anything.
  if (onDisk && !tolvan::MoveWithoutReplacing(*onDisk, toFolder + "/" + record->fileName)) {
    // Puts the record back, so the file remains listed in the area where it still lies.
    tolvan::AppendFileRecord(files, tolvan::AreaListPath(files, file.area), *record);
    admin::Fail("A file " + record->fileName + " appeared in the other folder; nothing was moved.");
  }
  tolvan::AppendFileRecord(files, tolvan::AreaListPath(files, to), *record);
  c.board.Log("File [" + record->fileName + "] Moved From Area " +
              std::to_string(file.area.number) + " To Area " + std::to_string(to.number));
  c.session.notice = record->fileName + " is in area " + std::to_string(to.number) + " now.";
}

// The record goes first and the file second. A name that is not in the list fails before the disk
// is touched, so the check box cannot be used to remove a file that no record names.
void DeleteFile(PageContext& c, std::string& back) {
  const FileArgs file = Named(c, back);
  tolvan::BoardFiles& files = c.board.Files();
  c.board.PrepareChange();
  const std::optional<tolvan::FileRecord> record =
      tolvan::RemoveFileRecord(tolvan::AreaListPath(files, file.area), file.name);
  if (!record) admin::Fail(file.name + " is not listed in area " + std::to_string(file.area.number) + ".");
  std::string disk;
  if (c.Checked("disk")) {
    // The path comes from a lookup inside the area's folder, not from joining strings, and an
    // offline file simply gives no path.
    if (auto path = tolvan::FileInsideDirectory(tolvan::AreaDirectory(files, file.area), file.name)) {
      tolvan::RemoveFile(*path);
      disk = ", File Deleted";
    }
  }
  c.board.Log("File [" + record->fileName + "] Taken Off The List Of Area " +
              std::to_string(file.area.number) + disk);
  c.session.notice = record->fileName + " is taken off the list" +
                     (disk.empty() ? "; the file stays on disk." : " and deleted.");
}

}  // namespace webadmin
