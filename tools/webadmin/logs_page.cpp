// The board's logs: the last lines of one, or its lines holding a word. Only the board's own
// log files are offered, by name; nothing else of the folder can be read here.
#include <algorithm>
#include <deque>

#include "admin/admin_error.h"
#include "data/data_lines.h"
#include "os/file_tail.h"
#include "os/files.h"
#include "text/letter_case.h"
#include "text/utf8_text.h"
#include "webadmin/form_fields.h"
#include "webadmin/html.h"
#include "webadmin/pages.h"

namespace webadmin {

namespace {

// Without a search word this much of the log is read, 524288 bytes. The full 5000 lines therefore
// fit only if they average about 104 bytes or less.
constexpr size_t kTailBytes = 512 * 1024;
// A search reads further back, since the lines that match may be few and far apart.
constexpr size_t kSearchBytes = 16 * 1024 * 1024;
constexpr int kDefaultLines = 200;
constexpr int kMostLines = 5000;
constexpr const char* kOtherLogs[] = {"lines.log", "admin.log", "error.log", "ftn.log",
                                      "logoff.log", "pages.log"};

// Accepts node, one to three digits, and .log. The fixed parts take 4 + 4 characters, so node.log,
// with 8, has no digits and is refused, while node12.log leaves "12" to check.
bool IsNodeLog(const std::string& name) {
  if (!name.starts_with("node") || !name.ends_with(".log") || name.size() <= 8) return false;
  const std::string digits = name.substr(4, name.size() - 8);
  return digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string::npos;
}

// Lists what the work folder really holds: the node logs first, in the order ListFiles gives, then
// the others in the order of kOtherLogs. LogsPage accepts no name outside this list.
std::vector<std::string> Logs(PageContext& c) {
  std::vector<std::string> logs;
  const std::vector<std::string> present = tolvan::ListFiles(c.board.Files().WorkPath(""));
  for (const std::string& name : present)
    if (IsNodeLog(name)) logs.push_back(name);
  for (const char* other : kOtherLogs)
    if (std::find(present.begin(), present.end(), other) != present.end()) logs.push_back(other);
  return logs;
}

// The last `count` lines of `text` that hold `word` (any letter case; every line when empty).
std::deque<std::string> LastLines(std::string_view text, const std::string& word, int count) {
  const std::string wanted = tolvan::ToUpper(word);
  std::deque<std::string> lines;
  tolvan::DataLines reader(text);
  std::string_view line;
  while (reader.Next(line)) {
    // Both sides are put in upper case, so letter case does not matter; an empty word lets every
    // line through.
    if (!wanted.empty() && tolvan::ToUpper(std::string(line)).find(wanted) == std::string::npos)
      continue;
    lines.emplace_back(line);
    // Dropping the oldest line as soon as there is one too many keeps no more than count lines in
    // memory, however many match.
    if (static_cast<int>(lines.size()) > count) lines.pop_front();
  }
  return lines;
}

// Sends file, q and lines by GET, the names LogsPage reads, and fills in the present values so
// that a search can be refined.
std::string Menu(const std::vector<std::string>& logs, const std::string& chosen,
                 const std::string& word, int count) {
  std::string html = "<form method=\"get\" action=\"/logs\"><label>Log <select name=\"file\">";
  for (const std::string& log : logs)
    html += "<option" + std::string(log == chosen ? " selected" : "") + ">" + Html(log) +
            "</option>";
  return html + "</select></label> " + TextInput("q", word, "Lines holding", 20) +
         TextInput("lines", std::to_string(count), "Last", 5) + SubmitButton("Show") + "</form>";
}

}  // namespace

Page LogsPage(PageContext& c) {
  const std::vector<std::string> logs = Logs(c);
  if (logs.empty()) return {"Logs", "<p>The board has no logs yet.</p>"};
  std::string chosen = c.Query("file");
  // The name becomes part of a path below, so it has to be one from the list. An unknown or
  // missing name falls back to the first log.
  if (std::find(logs.begin(), logs.end(), chosen) == logs.end()) chosen = logs.front();
  const std::string word = c.Query("q");
  const std::string typedCount = c.Query("lines");
  int count = kDefaultLines;
  // At most five digits get through, so stoi can neither throw nor overflow. 99999 is cut to 5000
  // and 0 is raised to 1, while "abc" or a longer number leaves the default of 200.
  if (!typedCount.empty() && typedCount.size() < 6 &&
      typedCount.find_first_not_of("0123456789") == std::string::npos)
    count = std::clamp(std::stoi(typedCount), 1, kMostLines);
  int64_t length = 0;
  const std::string text = tolvan::ReadFileTail(c.board.Files().WorkPath(chosen),
                                                word.empty() ? kTailBytes : kSearchBytes, length);
  std::string shown;
  // The word arrives from the browser in UTF-8 and is turned into CP437, the encoding of the node
  // logs, before the lines are compared.
  for (const std::string& line : LastLines(text, tolvan::Utf8ToCp437(word), count))
    shown += line + "\n";
  // lines.log is written in UTF-8, the node logs in CP437.
  const bool utf8 = chosen == "lines.log" || chosen == "ftn.log";
  return {"Logs",
          Menu(logs, chosen, word, count) + "<p class=\"help\">" + Html(chosen) + ", " +
              std::to_string(std::max<int64_t>(length, 0)) + " bytes" +
              (word.empty() ? ", the last lines" : ", the last lines holding the word") +
              ".</p><pre id=\"log\">" + (utf8 ? Html(shown) : BoardHtml(shown)) + "</pre>"};
}

}  // namespace webadmin
