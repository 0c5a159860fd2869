// Message bases: bases.dat edited under its lock, each base's files under the base's own
// lock (the one every post takes).
#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "data/base_files.h"
#include "data/base_list.h"
#include "os/files.h"
#include "webadmin/board_values.h"
#include "webadmin/html.h"
#include "webadmin/pages.h"

namespace webadmin {

namespace {

constexpr size_t kLongestBaseName = 40;
constexpr int kMostMessages = 32767;

// Reads the list for display. An unreadable list ends the request through Fail, so it does not
// show up as an empty table.
std::vector<tolvan::MessageBase> Bases(PageContext& c) {
  std::optional<std::vector<tolvan::MessageBase>> bases = tolvan::ReadBaseList(c.board.Files());
  if (!bases) admin::Fail("cannot read " + tolvan::BaseListPath(c.board.Files()));
  return *bases;
}

// The inputs shared by a row's edit form and the form for a new base; ReadFields takes the same
// four names back. Level and limit go in as they are, since a base keeps them as text.
std::string Fields(const tolvan::MessageBase& base) {
  return TextInput("name", tolvan::Cp437AsUtf8(base.baseName), "Name", 30) +
         TextInput("level", base.requiredLevel, "Level", 3) +
         TextInput("max", base.maxMessages, "Most messages", 5) +
         Choice("origin", base.originLine == "Yes" ? "Yes" : "No", {"No", "Yes"}, "Origin line");
}

// One table row with its own edit form. The hidden number tells EditBase and RemoveBase which base
// is meant; `last` adds the remove form with its box for deleting the messages.
std::string BaseRow(PageContext& c, const tolvan::MessageBase& base, bool last) {
  // The count comes from the index, not from the messages. Without a readable index the row says
  // "none", which differs from a count of 0.
  const std::optional<int> count = tolvan::ReadIndex(tolvan::PathsFor(c.board.Files(), base).index);
  const std::string number = HiddenInput("number", base.baseNumber);
  std::string row = "<tr><td>" + BoardHtml(base.baseNumber) + "</td><td>" +
                    Html(admin::Shown(base.baseName)) + "</td><td>msgs/" +
                    BoardHtml(base.fileStem) + "</td><td>" +
                    (count ? std::to_string(*count) : "none") + "</td><td>" +
                    PostForm("/bases/edit", c.session.token, number + Fields(base) +
                                                                 SubmitButton("Save"));
  if (last)
    row += PostForm("/bases/remove", c.session.token,
                    number + CheckBox("files", "and delete its messages") +
                        SubmitButton("Remove the last base"));
  return row + "</td></tr>";
}

// The base the form names, with its place in the list.
size_t Find(const std::vector<tolvan::MessageBase>& bases, const std::string& number) {
  // Compares text with text, so "02" does not find base 2. The result is the place in the vector,
  // one below the number as AddBase hands them out.
  for (size_t i = 0; i < bases.size(); ++i)
    if (bases[i].baseNumber == number) return i;
  admin::Fail("There is no base " + number + ".");
}

// Fills the four fields both forms share and leaves number and stem to the caller. A value that
// fails its check throws before the list is touched.
void ReadFields(PageContext& c, tolvan::MessageBase& base) {
  base.baseName = ListName(c.Field("name"), "The name", kLongestBaseName);
  // Going through a number and back gives one spelling: "007" is stored as "7".
  base.requiredLevel = std::to_string(WholeNumber(c.Field("level"), "The level", 0, 99));
  base.maxMessages = std::to_string(WholeNumber(c.Field("max"), "The most messages", 1, kMostMessages));
  base.originLine = YesOrNo(c.Field("origin"), "The origin line");
}

}  // namespace

Page BasesPage(PageContext& c) {
  const std::vector<tolvan::MessageBase> bases = Bases(c);
  std::string table =
      "<table id=\"bases\"><tr><th>#</th><th>Name</th><th>Files</th><th>Messages</th>"
      "<th>Settings</th></tr>";
  for (size_t i = 0; i < bases.size(); ++i) table += BaseRow(c, bases[i], i + 1 == bases.size());
  // Starting values for the form alone: level 10, at most 500 messages, no origin line. The empty
  // number and stem are not shown; AddBase sets both.
  tolvan::MessageBase fresh{"", "", "", "10", "500", "No"};
  const std::string add =
      "<h3>New base</h3>" +
      PostForm("/bases/add", c.session.token,
               Fields(fresh) + TextInput("stem", "", "File stem (msgs/STEM.dat)", 8) +
                   SubmitButton("Add the base"),
               "add-base");
  return {"Message bases",
          table + "</table><p class=\"help\">Names may hold | colour codes. A base is removed "
                  "from the end only, since the numbers have no gaps.</p>" + add};
}

// Checks the typed values first, then adds the base inside ChangeBaseList, where the stem is
// compared with the list as it stands at that moment. A Fail in the callback also skips the log
// line and the notice.
void AddBase(PageContext& c, std::string& back) {
  back = "/bases";
  tolvan::MessageBase base;
  ReadFields(c, base);
  base.fileStem = FileStem(c.Field("stem"));
  c.board.PrepareChange();
  tolvan::ChangeBaseList(c.board.Files(), [&](std::vector<tolvan::MessageBase>& bases) {
    // Two bases with one stem would write into the same message files. FileStem has lowered the
    // new stem, so "CHAT" collides with a stored "chat".
    for (const tolvan::MessageBase& other : bases)
      if (other.fileStem == base.fileStem)
        admin::Fail("Base " + other.baseNumber + " keeps its messages in msgs/" + base.fileStem +
                    " already.");
    // One more than the bases there are: with four in the list the new one is "5". This stays
    // unique only while bases leave from the end.
    base.baseNumber = std::to_string(bases.size() + 1);
    bases.push_back(base);
  });
  c.board.Log("Message Base " + base.baseNumber + " [" + base.baseName + "] Added, Level " +
              base.requiredLevel);
  c.session.notice = "Base " + base.baseNumber + ", " + admin::Shown(base.baseName) + ", is added.";
}

// Replaces the settings of one base. The lookup happens inside the callback, so it works on the
// current list and not on the one the page was drawn from.
void EditBase(PageContext& c, std::string& back) {
  back = "/bases";
  tolvan::MessageBase changed;
  ReadFields(c, changed);
  const std::string number = c.Field("number");
  c.board.PrepareChange();
  tolvan::ChangeBaseList(c.board.Files(), [&](std::vector<tolvan::MessageBase>& bases) {
    tolvan::MessageBase& base = bases[Find(bases, number)];
    // The whole entry is overwritten, so the number and stem, which the form does not change, are
    // carried over first. Losing the stem would cut the base off from its messages.
    changed.baseNumber = base.baseNumber;
    changed.fileStem = base.fileStem;
    base = changed;
  });
  c.board.Log("Message Base " + number + " [" + changed.baseName + "] Changed: Level " +
              changed.requiredLevel + ", Most " + changed.maxMessages + ", Origin " +
              changed.originLine);
  c.session.notice = "Base " + number + " is saved.";
}

// Takes the last base off the list and, when the box is ticked, deletes its files afterwards. A
// refused removal throws inside the callback, so no message is deleted for a base that stays.
void RemoveBase(PageContext& c, std::string& back) {
  back = "/bases";
  const std::string number = c.Field("number");
  c.board.PrepareChange();
  tolvan::MessageBase removed;
  tolvan::ChangeBaseList(c.board.Files(), [&](std::vector<tolvan::MessageBase>& bases) {
    const size_t at = Find(bases, number);
    // The page draws the button on the last row only, but another base may have been added since,
    // so the place is checked again.
    if (at + 1 != bases.size()) admin::Fail("Only the last base can be removed.");
    // Copied before pop_back destroys the entry: the file paths and the log line are worked out
    // from it later.
    removed = bases[at];
    bases.pop_back();
  });
  std::string files;
  if (c.Checked("files")) {
    const tolvan::BasePaths paths = tolvan::PathsFor(c.board.Files(), removed);
    // Held to the end of this block, so the messages and their index go together and a post that
    // takes the same lock cannot land between the two removals.
    tolvan::FileLock lock(paths.messages);
    tolvan::RemoveFile(paths.messages);
    tolvan::RemoveFile(paths.index);
    // Does double duty: it ends the log line, and the notice tests it to say whether the messages
    // went too.
    files = ", Its Messages Deleted";
  }
  c.board.Log("Message Base " + number + " [" + removed.baseName + "] Removed" + files);
  c.session.notice = "Base " + number + " is removed" +
                     (files.empty() ? "; its messages stay in msgs/." : " with its messages.");
}

}  // namespace webadmin
