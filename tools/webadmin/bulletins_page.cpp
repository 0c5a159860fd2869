// Bulletins: bulls.dat (number, file, description) and the texts in text/, as the
// bulletin area's own A and D keep them.
#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "data/bulletin_list.h"
#include "os/files.h"
#include "text/utf8_text.h"
#include "webadmin/board_values.h"
#include "webadmin/form_fields.h"
#include "webadmin/html.h"
#include "webadmin/pages.h"

namespace webadmin {

namespace {

constexpr size_t kLongestDescription = 40;
constexpr size_t kLongestText = 64 * 1024;

// Looks a bulletin up by the number as it is stored. The number is CP437 text, so values from a
// page are converted before they come here.
std::optional<tolvan::Bulletin> Numbered(PageContext& c, const std::string& number) {
  return tolvan::FindBulletin(c.board.Files(), number);
}

// The text as the board stores it: CP437 with CR LF line ends.
std::string StoredText(const std::string& typed) {
  // Measured on the UTF-8 text before it is converted, so a letter such as é counts as two bytes
  // towards the 65536.
  if (typed.size() > kLongestText) admin::Fail("The text is longer than 64 KB.");
  std::string text = tolvan::Utf8ToCp437(typed);
  // Converting there and back must give the same text. A character CP437 lacks does not survive
  // the trip, and the request ends here instead of storing a substitute.
  if (tolvan::Cp437AsUtf8(text) != typed)
    admin::Fail("The text holds a character the board's CP437 files cannot hold.");
  // CRs go first so that each LF can become CR LF without doubling: "a\r\nb" turns into "a\nb" and
  // then "a\r\nb\r\n". Empty text stays empty, which AddBulletin relies on to see that nothing was
  // typed.
  std::erase(text, '\r');
  std::string stored;
  for (char ch : text) stored += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  if (!stored.empty() && !stored.ends_with("\r\n")) stored += "\r\n";
  return stored;
}

// One table row: the path links to the text page, and a small form removes the bulletin, with a
// box for deleting its file as well.
std::string Row(PageContext& c, const tolvan::Bulletin& b) {
  return "<tr><td>" + BoardHtml(b.number) + "</td><td><a href=\"/bulletin?n=" +
         EncodeQueryValue(b.number) + "\">" + BoardHtml(b.path) + "</a></td><td>" +
         Html(admin::Shown(b.description)) + "</td><td>" +
         PostForm("/bulletins/remove", c.session.token,
                  HiddenInput("number", tolvan::Cp437AsUtf8(b.number)) +
                      CheckBox("file", "and its file in text/") + SubmitButton("Remove")) +
         "</td></tr>";
}

}  // namespace

Page BulletinsPage(PageContext& c) {
  std::string table =
      "<table id=\"bulletins\"><tr><th>#</th><th>File</th><th>Description</th><th></th></tr>";
  for (const tolvan::Bulletin& b : tolvan::ReadBulletins(c.board.Files())) table += Row(c, b);
  const std::string add =
      "<h3>New bulletin</h3>" +
      PostForm("/bulletins/add", c.session.token,
               TextInput("number", "", "Number (1-99)", 3) +
                   TextInput("file", "", "File in text/", 12) +
                   TextInput("description", "", "Description", 40) +
                   "<br><textarea name=\"text\" rows=\"12\" cols=\"80\"></textarea><br>" +
                   SubmitButton("Add the bulletin"));
  return {"Bulletins",
          table + "</table><p class=\"help\">Callers choose from the BULLMENU screen: add a new "
                  "bulletin there too.</p>" + add};
}

// Shows one bulletin's text, in an edit form when the file lies in text/ and as plain preformatted
// text otherwise. SaveBulletinText repeats the folder check, since a form can be sent without this
// page.
Page BulletinPage(PageContext& c) {
  const std::optional<tolvan::Bulletin> b = Numbered(c, tolvan::Utf8ToCp437(c.Query("n")));
  if (!b) admin::Fail("there is no such bulletin");
  const std::string path = tolvan::BulletinFilePath(c.board.Files(), *b);
  const bool editable = tolvan::InTextFolder(c.board.Files(), path);
  std::string body = "<p><a href=\"/bulletins\">All bulletins</a></p>";
  // A file that cannot be read gives an empty box rather than an error, and saving from that box
  // writes the file.
  const std::string text = tolvan::TryReadFile(path).value_or("");
  if (!editable) {
    body += "<p class=\"help\">The file is outside text/ and is not changed here.</p><pre>" +
            BoardHtml(text) + "</pre>";
  } else {
    body += PostForm("/bulletins/text", c.session.token,
                     HiddenInput("number", tolvan::Cp437AsUtf8(b->number)) +
                         "<textarea name=\"text\" rows=\"25\" cols=\"82\">" + BoardHtml(text) +
                         "</textarea><br>" + SubmitButton("Save the text"));
  }
  return {"Bulletin " + tolvan::Cp437AsUtf8(b->number) + ", " + admin::Shown(b->description), body};
}

// Adds the list entry first and the text second, after the checks of the typed values have passed.
// A text that is already in text/ is taken as it is, and whatever was typed is then not written.
void AddBulletin(PageContext& c, std::string& back) {
  back = "/bulletins";
  tolvan::BoardFiles& files = c.board.Files();
  // Read as a number and written back as text below, so "07" is stored as "7".
  const int number = WholeNumber(c.Field("number"), "The number", 1, 99);
  const std::string name = c.Field("file");
  if (!tolvan::IsBulletinFileName(name))
    admin::Fail("The file is a plain name in text/: letters, digits, '-', '_', one dot, at most 12.");
  const std::string description = ListName(c.Field("description"), "The description",
                                           kLongestDescription);
  const std::string path = tolvan::BulletinTextPath(files, name);
  const std::string text = StoredText(c.Field("text"));
  // Noted before anything changes: it decides whether text is required, whether it is written and
  // how the notice reads.
  const bool exists = tolvan::FileExists(path);
  if (!exists && text.empty()) admin::Fail("text/" + name + " does not exist: type its text.");
  c.board.PrepareChange();
  const tolvan::Bulletin bulletin{std::to_string(number), tolvan::StoredBulletinPath(files, path),
                                  description};
  // False means the number is taken. Because this runs before the text is written, a refused
  // number leaves no new file behind in text/.
  if (!tolvan::AddBulletin(files, bulletin))
    admin::Fail("There is a bulletin " + std::to_string(number) + " already.");
  if (!exists) tolvan::WriteFileAtomic(path, text);
  c.board.Log("Bulletin " + bulletin.number + " [" + description + "] Added, " + bulletin.path);
  c.session.notice = "Bulletin " + bulletin.number + " is added" +
                     (exists ? " with the text/" + name + " that was there." : ".");
}

// Removes the list entry and then, if asked, its file. The bulletin is looked up beforehand
// because its path is still needed once the entry is gone.
void RemoveBulletin(PageContext& c, std::string& back) {
  back = "/bulletins";
  tolvan::BoardFiles& files = c.board.Files();
  const std::string number = tolvan::Utf8ToCp437(c.Field("number"));
  const std::optional<tolvan::Bulletin> b = Numbered(c, number);
  if (!b) admin::Fail("There is no such bulletin.");
  c.board.PrepareChange();
  // The entry may have been removed by someone else since the lookup above, so the result is
  // checked again before any file is deleted.
  if (!tolvan::RemoveBulletin(files, number)) admin::Fail("There is no such bulletin.");
  std::string file;
  const std::string path = tolvan::BulletinFilePath(files, *b);
  // The box alone is not enough: a bulletin may point outside text/, and such a file is left in
  // place. The log and the notice then do not claim a deletion.
  if (c.Checked("file") && tolvan::InTextFolder(files, path)) {
    tolvan::RemoveFile(path);
    file = ", File Deleted";
  }
  c.board.Log("Bulletin " + number + " Removed" + file);
  c.session.notice = "Bulletin " + tolvan::Cp437AsUtf8(number) + " is removed" +
                     (file.empty() ? "." : " with its file.");
}

// Replaces the text of an existing bulletin and leaves its list entry alone. Unlike adding, this
// accepts empty text, which empties the file.
void SaveBulletinText(PageContext& c, std::string& back) {
  const std::string number = tolvan::Utf8ToCp437(c.Field("number"));
  // Leads back to the same bulletin, and is set ahead of the checks so it also holds when one of
  // them throws.
  back = "/bulletin?n=" + EncodeQueryValue(c.Field("number"));
  const std::optional<tolvan::Bulletin> b = Numbered(c, number);
  if (!b) admin::Fail("There is no such bulletin.");
  const std::string path = tolvan::BulletinFilePath(c.board.Files(), *b);
  if (!tolvan::InTextFolder(c.board.Files(), path))
    admin::Fail("Only texts in text/ are changed here.");
  const std::string text = StoredText(c.Field("text"));
  c.board.PrepareChange();
  tolvan::WriteFileAtomic(path, text);
  c.board.Log("Bulletin " + number + " Text Saved");
  c.session.notice = "The text is saved.";
}

}  // namespace webadmin
