// system.cnf: every key with what it does, its value in the file and its default. A save
// checks every changed value first and writes nothing when one is refused; comments and
// the other lines of the file stay as they are.
#include <map>

#include "admin/admin_error.h"
#include "config/settings.h"
#include "data/data_lines.h"
#include "os/files.h"
#include "text/utf8_text.h"
#include "webadmin/html.h"
#include "webadmin/owned_file.h"
#include "webadmin/pages.h"
#include "webadmin/setting_keys.h"

namespace webadmin {

namespace {

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  // Both ends are positions, hence the + 1: in "  a b " they are 2 and 4, which gives the three
  // characters "a b".
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string SettingsPath(PageContext& c) { return tolvan::ResolvePath(c.board.Files().workDir, "system.cnf"); }

// The keys the file sets, with the first value of each (as the nodes read it).
std::map<std::string, std::string> FileValues(const std::string& text) {
  std::map<std::string, std::string> values;
  tolvan::DataLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const std::string trimmed = Trim(line);
    // The first equals sign divides the line, so a value may hold more of them: "proxyFrom=COM1=x"
    // gives the value "COM1=x".
    const size_t eq = trimmed.find('=');
    if (trimmed.empty() || trimmed[0] == '#' || eq == std::string::npos) continue;
    // emplace leaves a key that is already there alone, which is what makes the first line win; an
    // assignment would let the last one win.
    values.emplace(Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1)));
  }
  return values;
}

std::string Row(const std::string& key, const std::string& value, const std::string& help,
                const std::string& fallback) {
  // The k_ before the key is what Changes looks for in the posted form; the two must stay alike.
  return "<tr><td><label for=\"k_" + Html(key) + "\">" + Html(key) + "</label></td><td><input id=\"k_" +
         Html(key) + "\" name=\"k_" + Html(key) + "\" value=\"" + BoardHtml(value) +
         "\" size=\"34\"></td><td class=\"help\">" + Html(help) +
         (fallback.empty() ? "" : " Default: " + Html(fallback) + ".") + "</td></tr>";
}

// The value typed for a key in the board's CP437; AdminError when it has no CP437 form.
std::string Typed(const std::string& key, const std::string& typed) {
  const std::string value = tolvan::Utf8ToCp437(Trim(typed));
  // Converted back and compared, because a character without a CP437 form does not come back as it
  // was typed.
  if (tolvan::Cp437AsUtf8(value) != Trim(typed))
    admin::Fail(key + ": a character the board's files cannot hold.");
  return value;
}

// One setting to write, in the board's CP437. An empty before means that the key was missing or
// had no value, an empty after that the default is wanted.
struct Change {
  std::string key, before, after;
};

// Every key of the form whose value differs from the file's, checked.
std::vector<Change> Changes(PageContext& c, const std::map<std::string, std::string>& values) {
  std::vector<Change> changes;
  std::string problems;
  // Refusals are gathered, so that the sysop sees them all in one message; only a character
  // without a CP437 form stops at once, in Typed. For pollMs, "5" adds "pollMs must be a whole
  // number from 10 to 1000".
  auto consider = [&](const std::string& key, const std::string& typed, auto check) {
    const std::string value = Typed(key, typed);
    auto it = values.find(key);
    const std::string before = it == values.end() ? "" : it->second;
    // Left before the check, so a value already in the file that the check would refuse does not
    // block saving other keys.
    if (value == before) return;
    if (!value.empty())
      if (const std::optional<std::string> why = check(value))
        problems += (problems.empty() ? "" : "; ") + key + " must be " + *why;
    // A refused value is added too, but the list is not returned then, as Fail below throws first.
    changes.push_back({key, before, value});
  };
  // A key the form did not send is skipped, not cleared; Field alone could not tell it from an
  // emptied one.
  for (const SettingKey& k : SettingKeys())
    if (c.form.contains("k_" + k.key)) consider(k.key, c.Field("k_" + k.key), k.check);
  // Goes by the ports now in the file, so a posted row for a port that is no longer there is
  // ignored.
  for (const auto& [key, value] : values)
    if (IsPortKey(key) && c.form.contains("k_" + key)) consider(key, c.Field("k_" + key), CheckPortValue);
  const std::string port = Trim(c.Field("newPort"));
  if (!port.empty()) {
    if (!IsPortKey(port)) problems += (problems.empty() ? "" : "; ") + port + " is no port name (COM1 to COM999)";
    else if (values.contains(port)) problems += (problems.empty() ? "" : "; ") + port + " is set already";
    else consider(port, c.Field("newPortValue"), CheckPortValue);
  }
  if (!problems.empty()) admin::Fail("Nothing was saved: " + problems + ".");
  return changes;
}

}  // namespace

Page SettingsPage(PageContext& c) {
  const std::string path = SettingsPath(c);
  const std::map<std::string, std::string> values = FileValues(tolvan::TryReadFile(path).value_or(""));
  std::string rows;
  for (const SettingKey& k : SettingKeys()) {
    auto it = values.find(k.key);
    rows += Row(k.key, it == values.end() ? "" : it->second, k.help, k.fallback);
  }
  // Ports come in the order of the map, which sorts as text: COM10 stands before COM2.
  for (const auto& [key, value] : values)
    if (IsPortKey(key))
      rows += Row(key, value, "The line of the nodes whose .cnf names " + key +
                                  ": telnet:, raw:, ssh: or web: ADDRESS:PORT, or a serial device.",
                  "");
  rows += "<tr><td><input name=\"newPort\" size=\"7\" placeholder=\"COM6\"></td><td><input "
          "name=\"newPortValue\" size=\"34\" placeholder=\"telnet:127.0.0.1:2323\"></td><td "
          "class=\"help\">A new port of the port map.</td></tr>";
  std::string body;
  // Only a hint: the form is still shown, and SaveSettings does the refusing.
  if (!Ours(path))
    body += "<p class=\"help\">system.cnf belongs to another account: it can be read here, and "
            "changed as root only.</p>";
  body += PostForm("/settings", c.session.token,
                   "<table id=\"settings\"><tr><th>Key</th><th>Value</th><th>What it does</th></tr>" +
                       rows + "</table>" + SubmitButton("Check and save"));
  body += "<p class=\"help\">An empty value means the default. The nodes read system.cnf at "
          "every call; restart the line broker after changing a port and tolvan-webadmin after "
          "changing webAdminAddress.</p>";
  return {"system.cnf", body};
}

void SaveSettings(PageContext& c, std::string& back) {
  back = "/settings";
  const std::string path = SettingsPath(c);
  // Asked again at the save, since a form can be posted whatever the page said.
  RefuseIfNotOurs(path, "system.cnf");
  std::string text = tolvan::TryReadFile(path).value_or("");
  const std::vector<Change> changes = Changes(c, FileValues(text));
  if (changes.empty()) {
    c.session.notice = "Nothing was changed.";
    return;
  }
  // Each change is applied to the result of the one before, so the file is written once with all
  // of them.
  for (const Change& change : changes) text = tolvan::WithSetting(text, change.key, change.after);
  c.board.PrepareChange();
  ReplaceConfigFile(path, text);
  std::string keys;
  // Logged after the write, so that a write that throws leaves no entry for a change that was not
  // made.
  for (const Change& change : changes) {
    c.board.Log("system.cnf: " + change.key + " Set From [" + change.before + "] To [" +
                change.after + "]");
    keys += (keys.empty() ? "" : ", ") + change.key;
  }
  c.session.notice = "system.cnf is saved: " + tolvan::Cp437AsUtf8(keys) + ".";
}

}  // namespace webadmin
