/*
 * Turns the text of doors.cnf into door entries and looks them up by name. ParseDoorConfig goes
 * through the lines once, keeping a pointer to the door whose heading came last, and SetKey
 * applies each key line to that door. A mistake does not stop the parse: it is added to the
 * problems text, the current door is marked leftOut, and reading goes on. Names are upper-cased
 * both when stored and in FindDoor, so the lookup ignores case.
 */
#include "config/door_config.h"

#include <charconv>
#include <sstream>

#include "text/letter_case.h"

namespace tolvan {

namespace {

// The drop files a door may name: the two door.sys files by their letter case, the others in
// any.
constexpr const char* kExactDropFiles[] = {"door.sys", "DOOR.SYS"};
// Compared with the upper-cased name, so entries here must be in capitals to match.
constexpr const char* kDropFiles[] = {"DORINFO1.DEF", "USERINFO.TXT", "CALLINFO.BBS",
                                      "DOOR32.SYS"};

// "\r" is stripped too, since getline leaves it at the end of each line of a CRLF file.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Takes the whole text or nothing: "12" gives 12, while "", "12x", "-1" and a number too big for
// an int fail and leave `value` as it was.
bool ParseCount(const std::string& text, int& value) {
  int parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc{} || end != text.data() + text.size() || parsed < 0) return false;
  value = parsed;
  return true;
}

// Exact letter case is required: "yes" is reported as a bad value, not read as No.
bool ParseSwitch(const std::string& text, bool& value) {
  if (text != "Yes" && text != "No") return false;
  value = text == "Yes";
  return true;
}

bool KnownDropFile(const std::string& name) {
  for (const char* exact : kExactDropFiles)
    if (name == exact) return true;
  for (const char* file : kDropFiles)
    if (ToUpper(name) == file) return true;
  return false;
}

bool ParseKind(const std::string& text, DoorKind& kind) {
  if (text == "stdio")
    kind = DoorKind::Stdio;
  else if (text == "dos")
    kind = DoorKind::Dos;
  else if (text == "rlogin")
    kind = DoorKind::Rlogin;
  else
    return false;
  return true;
}

// Sets one key of `door`; empty when it is understood, else what is wrong with it.
std::string SetKey(DoorEntry& door, const std::string& key, const std::string& value) {
  // Free-text keys leave this true. The checked strings are assigned only after their test passes,
  // by way of the comma expression, whereas a port such as 70000 is stored first and then refused
  // by the range test.
  bool good = true;
  if (key == "name")
    door.title = value;
  else if (key == "command")
    door.command = value;
  else if (key == "dropFile")
    good = KnownDropFile(value) && (door.dropFile = value, true);
  else if (key == "folder")
    door.folder = value;
  else if (key == "maxNodes")
    good = ParseCount(value, door.maxNodes);
  else if (key == "minLevel")
    good = ParseCount(value, door.minLevel);
  else if (key == "chargeMinutes")
    good = ParseSwitch(value, door.chargeMinutes);
  else if (key == "fossil")
    good = ParseSwitch(value, door.fossil);
  else if (key == "kind")
    good = ParseKind(value, door.kind);
  else if (key == "host")
    good = !value.empty() && (door.host = value, true);
  else if (key == "port")
    good = ParseCount(value, door.port) && door.port > 0 && door.port < 65536;
  else if (key == "clientUser")
    door.clientUser = value;
  else if (key == "serverUser")
    door.serverUser = value;
  else
    return "unknown key " + key;
  return good ? "" : "bad " + key + " \"" + value + "\"";
}

// Both the start of each entry in the file and the answer for a door not listed: "CHESS" gets the
// command "doorCHESS" and the header's defaults.
DoorEntry DefaultDoor(const std::string& name) {
  DoorEntry door;
  door.name = name;
  door.title = name;
  door.command = "door" + name;
  return door;
}

}  // namespace

DoorConfig ParseDoorConfig(const std::string& text) {
  DoorConfig config;
  std::istringstream in(text);
  std::string raw;
  DoorEntry* door = nullptr;
  for (int number = 1; std::getline(in, raw); ++number) {
    // The comment is cut before trimming, so a '#' inside a value ends that value too.
    const std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    // Before the first heading there is no door to mark, so only the line is reported.
    const auto problem = [&](const std::string& what) {
      config.problems += "doors.cnf line " + std::to_string(number) + ": " + what;
      if (door != nullptr) {
        config.problems += " in [" + door->name + "]: the door is left out";
        door->leftOut = true;
      }
      config.problems += "\n";
    };
    if (line.front() == '[' && line.back() == ']') {
      const std::string name = ToUpper(Trim(line.substr(1, line.size() - 2)));
      // A repeated heading starts again from the defaults, dropping the earlier entry and its
      // leftOut mark. The pointer stays valid as doors are added, because map elements do not
      // move.
      door = &config.doors.insert_or_assign(name, DefaultDoor(name)).first->second;
      continue;
    }
    // The first '=' splits the line, so a value may hold more of them.
    const size_t equals = line.find('=');
    if (door == nullptr || equals == std::string::npos) {
      problem("not a [door] or a key = value line");
      continue;
    }
    const std::string wrong = SetKey(*door, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    if (!wrong.empty()) problem(wrong);
  }
  return config;
}

// Returns a copy. An entry marked leftOut is returned like the others, so the caller has to look
// at that mark.
DoorEntry FindDoor(const DoorConfig& config, const std::string& name) {
  auto found = config.doors.find(ToUpper(name));
  return found == config.doors.end() ? DefaultDoor(ToUpper(name)) : found->second;
}

}  // namespace tolvan
