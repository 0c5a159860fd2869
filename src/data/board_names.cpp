/*
 * Puts a board's names into its settings and stock texts, touching only wording that nobody has
 * edited. A file is read whole, compared with the template's copy and with what the previous
 * identity would have produced, and replaced atomically when it matches. NameBoardTexts passes one
 * NamedTexts through its helpers, which note there what was written and what was kept. The
 * previous identity has to be read with CurrentIdentity before NameBoardSettings runs: afterwards
 * system.cnf holds the new names, and texts made from the old ones could no longer be recognised.
 */
#include "data/board_names.h"

#include <unistd.h>

#include <cctype>
#include <optional>
#include <string_view>

#include "config/settings.h"
#include "data/file_list.h"
#include "data/new_account.h"
#include "data/own_texts.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

constexpr const char* kReadMe = "files/general/README.TXT";
constexpr const char* kReadMeList = "data/general.dat";
constexpr const char* kBbsList = "text/bbslist.txt";
constexpr size_t kBbsNumberLength = 12;
constexpr size_t kBbsInformationLength = 47;

std::string At(const std::string& dir, const std::string& relative) {
  return dir + "/" + relative;
}

// The lines of `text` split at LF, each without its CR.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line end adds no empty line, while empty lines inside stay: "a\r\n\r\nb\r\n" gives
  // "a", "" and "b".
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The value of each `key = value` line named, replaced or added; other lines as they are.
void SetSettings(const std::string& file,
                 const std::vector<std::pair<std::string, std::string>>& values) {
  // A missing file counts as empty, so the keys given become its only lines.
  std::vector<std::string> lines = SplitLines(TryReadFile(file).value_or(""));
  for (const auto& [key, value] : values) {
    // An empty value means "leave this key alone"; NameBoardSettings relies on it to keep a qwkId
    // the sysop chose.
    if (value.empty()) continue;
    bool found = false;
    for (std::string& line : lines) {
      const size_t eq = line.find('=');
      if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
      std::string name = line.substr(0, eq);
      // Only spaces after the name are cut, so an indented key does not match. With nothing but
      // spaces before the '=', npos + 1 wraps to 0 and the name becomes empty.
      name.erase(name.find_last_not_of(' ') + 1);
      if (name != key) continue;
      // The search goes on after a match, so a key given twice gets the new value in both places.
      line = key + " = " + value;
      found = true;
    }
    if (!found) lines.push_back(key + " = " + value);
  }
  WriteFileAtomic(file, CrLfLines(lines));
}

// Reads the first line for the key by the same rules SetSettings matches with. A missing file, a
// missing key and a blank value all give "", which the caller cannot tell apart.
std::string Setting(const std::string& file, const std::string& key) {
  for (const std::string& line : SplitLines(TryReadFile(file).value_or(""))) {
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    name.erase(name.find_last_not_of(' ') + 1);
    if (name != key) continue;
    std::string value = line.substr(eq + 1);
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }
  return "";
}

// `text` replaces the file while it still holds the template's version or one of `ours`
// (what an earlier naming wrote); a missing file stays missing.
void Replace(const std::string& dir, const std::string& templateDir, const std::string& relative,
             const std::string& text, const std::vector<std::string>& ours, NamedTexts& named) {
  const std::optional<std::string> current = TryReadFile(At(dir, relative));
  if (!current) return;
  // `current` holds a value here, so a text the template lacks (nullopt) never compares equal to
  // it.
  bool replaceable = *current == text || current == TryReadFile(At(templateDir, relative));
  for (const std::string& earlier : ours) replaceable = replaceable || *current == earlier;
  if (!replaceable) {
    named.kept.push_back(relative);
    return;
  }
  // A file that already holds the new text is not rewritten but still counts as written, so
  // running the naming twice reports the same.
  if (*current != text) WriteFileAtomic(At(dir, relative), text);
  named.written.push_back(relative);
}

// The BBS list's number field holds 12 characters: an address too long for it loses its port.
std::string ListedNumber(const std::string& phone) {
  // "harbour:2323" has exactly 12 characters and keeps its port; "harbourbbs:2323" has 15 and
  // becomes "HARBOURBBS". A name still too long without its port is cut at 12.
  std::string number = phone;
  const size_t colon = number.rfind(':');
  if (number.size() > kBbsNumberLength && colon != std::string::npos) number.resize(colon);
  if (number.size() > kBbsNumberLength) number.resize(kBbsNumberLength);
  return ToUpper(number);
}

// The added words take 22 of the 47 characters, so a name of up to 25 gets them and a longer one
// stands alone. The result has to be the same bytes for the same names, since NameBbsList finds
// its earlier entry by comparing them.
std::string OwnBbsEntry(const BoardIdentity& identity, const std::string& phone) {
  std::string information = identity.bbsName + " - New Callers Welcome";
  if (information.size() > kBbsInformationLength) information = identity.bbsName;
  return CrLfLines({ListedNumber(phone), "Tolvan", information});
}

// The template's list becomes the board's own entry alone; a list whose first entry is the
// one an earlier naming wrote keeps the callers' entries after it.
void NameBbsList(const std::string& dir, const std::string& templateDir,
                 const BoardIdentity& before, const BoardIdentity& identity,
                 const std::string& phone, NamedTexts& named) {
  const std::string path = At(dir, kBbsList);
  // Callers append under this lock too; taking it before the read keeps an entry added meanwhile
  // from being lost in the rewrite.
  FileLock lock(path);
  const std::optional<std::string> current = TryReadFile(path);
  if (!current) return;
  const std::string own = OwnBbsEntry(identity, phone);
  // Built from the old names but the present phone, so an earlier entry is recognised only while
  // the phone is unchanged.
  const std::string earlier = OwnBbsEntry(before, phone);
  if (current == TryReadFile(At(templateDir, kBbsList))) {
    WriteFileAtomic(path, own);
  } else if (current->rfind(earlier, 0) == 0) {
    WriteFileAtomic(path, own + current->substr(earlier.size()));
  } else {
    named.kept.push_back(kBbsList);
    return;
  }
  named.written.push_back(kBbsList);
}

// The README's size in the general area's list follows the new text.
void ListReadMeSize(const std::string& dir) {
  const std::string path = At(dir, kReadMeList);
  FileLock lock(path);
  const std::optional<std::string> data = TryReadFile(path);
  const std::optional<std::string> readMe = TryReadFile(At(dir, kReadMe));
  if (!data || !readMe) return;
  FileList list = ParseFileList(*data);
  // A rewrite would drop whatever follows the last whole record, so a damaged list is left as it
  // is.
  if (list.damaged) return;
  std::string bytes;
  for (FileRecord& record : list.records) {
    if (ToUpper(record.fileName) == "README.TXT") record.size = NumberText(readMe->size());
    bytes += RecordBytes(record);
  }
  // Records are compared in the form RecordBytes gives them, so empty lines between records are
  // enough to cause a rewrite.
  if (bytes != *data) WriteFileAtomic(path, bytes);
}

// `key "value"` lines of binkd.conf: the value is replaced while it is the template's or
// the earlier name.
std::string WithQuoted(const std::string& text, const std::string& templateText,
                       const std::string& key, const std::string& before,
                       const std::string& value) {
  const std::string prefix = key + " \"";
  // Holds the rest of the template's line with its closing quote, as in `Demo"`; that is why
  // `before` gets a quote added when compared below. Text after the closing quote therefore makes
  // a line count as the sysop's.
  std::string templateValue;
  for (const std::string& line : SplitLines(templateText))
    if (line.rfind(prefix, 0) == 0) templateValue = line.substr(prefix.size());
  std::string out;
  for (const std::string& line : SplitLines(text)) {
    const bool ours = line.rfind(prefix, 0) == 0 &&
                      (line.substr(prefix.size()) == templateValue ||
                       line.substr(prefix.size()) == before + "\"");
    // Lines are put out with a bare LF, so a file with CR LF ends comes back changed even if no
    // name matched.
    out += (ours ? prefix + value + "\"" : line) + "\n";
  }
  return out;
}

void NameBinkd(const std::string& dir, const std::string& templateDir,
               const BoardIdentity& before, const BoardIdentity& identity, NamedTexts& named) {
  const std::optional<std::string> current = TryReadFile(At(dir, "binkd.conf"));
  if (!current) return;
  const std::string templ = TryReadFile(At(templateDir, "binkd.conf")).value_or("");
  // The second call works on the first one's result, so both names reach the file in a single
  // write.
  std::string text = WithQuoted(*current, templ, "sysname", before.bbsName, identity.bbsName);
  text = WithQuoted(text, templ, "sysop", before.sysopName, identity.sysopName);
  if (text != *current) WriteFileAtomic(At(dir, "binkd.conf"), text);
  // Listed whenever the file exists, as its lines are judged one by one and not as a whole.
  named.written.push_back("binkd.conf");
}

}  // namespace

std::string DefaultBoardName() {
  // Zeroed, with one byte withheld from gethostname, so the name is terminated even when it is cut
  // short.
  char host[256] = {};
  std::string name = ::gethostname(host, sizeof host - 1) == 0 ? host : "";
  // Only the part before the first dot is used; without a dot, npos keeps the whole name.
  // "harbour-2" ends up as "Harbour 2 BBS".
  name = name.substr(0, name.find('.'));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = ' ';
  // The 4 characters held back are for " BBS", so the longest result is 26 + 4 = 30 and passes
  // IdentityFault's length check.
  name = ProperCase(ToLower(name.substr(0, kLongestBoardName - 4)));
  return (name.empty() ? "New" : name) + " BBS";
}

// The checks run in order and the first fault found is the one returned.
std::string IdentityFault(const BoardIdentity& identity) {
  if (identity.bbsName.empty()) return "the board needs a name";
  if (identity.bbsName.size() > kLongestBoardName)
    return "the board's name is longer than " + std::to_string(kLongestBoardName) +
           " characters, more than the screens' title rows hold";
  // Taken as unsigned so that bytes from 128 up are not mistaken for control characters.
  for (unsigned char c : identity.bbsName)
    if (c < 32 || c == 127 || c == '|') return "the board's name holds a control character or '|'";
  return AccountNameFault(identity.sysopName);
}

BoardIdentity CurrentIdentity(const std::string& dir) {
  const SystemSettings settings = LoadSystemSettings(dir);
  return {settings.identity.bbsName, settings.identity.sysopName};
}

// "Harbour BBS" gives "HARBOURB". The test against 128 keeps accented letters out whatever the
// locale says of them.
std::string QwkIdFor(const std::string& bbsName) {
  std::string id;
  for (unsigned char c : bbsName)
    if (std::isalnum(c) && c < 128 && id.size() < 8) id += static_cast<char>(std::toupper(c));
  return id;
}

void NameBoardSettings(const std::string& dir, const std::string& templateDir,
                       const BoardIdentity& before, const BoardIdentity& identity) {
  const std::string settings = At(dir, "system.cnf");
  const std::string qwkId = Setting(settings, "qwkId");
  // The id follows the board's name only while it is unset, the template's, or the one made from
  // the previous name. Any other is taken as the sysop's choice.
  const bool ownQwkId = qwkId.empty() || qwkId == Setting(At(templateDir, "system.cnf"), "qwkId") ||
                        qwkId == QwkIdFor(before.bbsName);
  SetSettings(settings, {{"bbsName", identity.bbsName},
                         {"sysopName", identity.sysopName},
                         {"qwkId", ownQwkId ? QwkIdFor(identity.bbsName) : ""}});
  const std::string catalogue = At(dir, "arealist.cnf");
  std::vector<std::string> lines = SplitLines(TryReadFile(catalogue).value_or(""));
  const std::vector<std::string> templ =
      SplitLines(TryReadFile(At(templateDir, "arealist.cnf")).value_or(""));
  // Only the first line is the title; a missing catalogue gives no lines and is not created.
  if (!lines.empty() && (lines[0] == before.bbsName || (!templ.empty() && lines[0] == templ[0]))) {
    lines[0] = identity.bbsName;
    WriteFileAtomic(catalogue, CrLfLines(lines));
  }
}

NamedTexts NameBoardTexts(const std::string& dir, const std::string& templateDir,
                          const BoardIdentity& before, const BoardIdentity& identity,
                          const std::string& date) {
  NamedTexts named;
  // The first three sources take no identity, so there is no earlier wording of the old names to
  // pass for them.
  Replace(dir, templateDir, "TEXT/src/WELCOME.txt", OwnWelcomeSource(), {}, named);
  Replace(dir, templateDir, "TEXT/src/LOGOFF.txt", OwnLogoffSource(), {}, named);
  Replace(dir, templateDir, "TEXT/src/NEWS.txt", OwnNewsSource(date), {}, named);
  Replace(dir, templateDir, "text/auto.msg", OwnAutoMessage(identity), {OwnAutoMessage(before)},
          named);
  Replace(dir, templateDir, kReadMe, OwnReadMe(identity), {OwnReadMe(before)}, named);
  // Has to come after the README is replaced, because it measures the file on disk. It also
  // corrects the size when the sysop's own README was kept.
  ListReadMeSize(dir);
  NameBbsList(dir, templateDir, before, identity, LoadSystemSettings(dir).identity.bbsPhone,
              named);
  NameBinkd(dir, templateDir, before, identity, named);
  return named;
}

}  // namespace tolvan
