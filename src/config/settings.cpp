/*
 * Reads system.cnf into SystemSettings and can rewrite one key in such a text. LoadSystemSettings
 * starts from the defaults in the struct and passes each key and value to Apply, which picks the
 * setter for that key; setters that check their value leave the field alone when it does not fit.
 * Limits that need a sensible minimum are corrected after the last line. WithSetting works on text
 * alone and touches no file, so its caller does the reading and saving.
 */
#include "config/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <thread>

#include "os/files.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

// Strips line ends as well as blanks, which lets WithSetting pass in lines with their "\n" or
// "\r\n" still on.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The field's own type decides the range. The whole value must be a number: "300" is taken, while
// "300s", an empty value or one that overflows the type leaves the field unchanged.
template <typename T>
void SetNumber(T& field, const std::string& value) {
  T parsed{};
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
  if (ec == std::errc() && end == value.data() + value.size()) field = parsed;
}

// stod stops quietly at the first character it cannot use, so `used` is compared with the length:
// "1.5x" uses 3 of 4 characters and is refused. It throws on text with no number or one out of
// range, and the catch then keeps the old value. Negative values are refused too.
void SetDouble(double& field, const std::string& value) {
  try {
    size_t used = 0;
    double parsed = std::stod(value, &used);
    if (used == value.size() && parsed >= 0) field = parsed;
  } catch (const std::exception&) {
  }
}

// A packet name is a DOS file name's stem: 1-8 letters and digits, kept in capitals.
void SetQwkId(std::string& field, const std::string& value) {
  if (value.empty() || value.size() > 8) return;
  for (char c : value)
    if (!std::isalnum(static_cast<unsigned char>(c))) return;
  field = ToUpper(value);
}

// DOSBox's cycles line: a number, "auto", "max" or "fixed 10000"; it goes into DOSBox's own
// configuration, so nothing else.
void SetCycles(std::string& field, const std::string& value) {
  if (value.empty()) return;
  for (char c : value)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') return;
  field = value;
}

// COM1 to COM999, one for each node number a node can run as.
bool IsPortName(const std::string& key) {
  if (key.size() < 4 || key.size() > 6 || ToUpper(key.substr(0, 3)) != "COM") return false;
  return std::all_of(key.begin() + 3, key.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Sets the one field that `key` names. Keys are matched in exact letter case, except port names,
// and an unknown key falls through the loop without effect.
void Apply(SystemSettings& s, const std::string& key, const std::string& value) {
  using Setter = std::function<void(const std::string&)>;
  // The setters hold a reference to `s`, so the table is built anew for each call and must not
  // outlive it. A new setting needs a row here as well as its field, or its line in the file is
  // ignored.
  const std::pair<const char*, Setter> setters[] = {
      {"bbsName", [&](auto& v) { s.identity.bbsName = v; }},
      {"sysopName", [&](auto& v) { s.identity.sysopName = v; }},
      {"bbsPhone", [&](auto& v) { s.identity.bbsPhone = v; }},
      {"versionText", [&](auto& v) { s.identity.versionText = v; }},
      {"originExtra", [&](auto& v) { s.identity.originExtra = v; }},
      {"connectCode", [&](auto& v) { s.connectCode = v; }},
      {"timeScale", [&](auto& v) { SetDouble(s.timeScale, v); }},
      {"pollMs", [&](auto& v) { SetNumber(s.pollMs, v); }},
      {"inactivitySeconds", [&](auto& v) { SetNumber(s.inactivitySeconds, v); }},
      {"detectMs", [&](auto& v) { SetNumber(s.detectMs, v); }},
      {"ringBackMs", [&](auto& v) { SetNumber(s.ringBackMs, v); }},
      {"ansiStatePauseMs", [&](auto& v) { SetNumber(s.ansiStatePauseMs, v); }},
      {"escapeGuardMs", [&](auto& v) { SetNumber(s.escapeGuardMs, v); }},
      {"ringIntervalMs", [&](auto& v) { SetNumber(s.ringIntervalMs, v); }},
      {"carrierRetries", [&](auto& v) { SetNumber(s.carrierRetries, v); }},
      {"arrowKeyWaitMs", [&](auto& v) { SetNumber(s.arrowKeyWaitMs, v); }},
      {"passwordOpsLimit", [&](auto& v) { SetNumber(s.passwordOpsLimit, v); }},
      {"passwordMemLimitKb", [&](auto& v) { SetNumber(s.passwordMemLimitKb, v); }},
      {"maxConcurrentHashes", [&](auto& v) { SetNumber(s.maxConcurrentHashes, v); }},
      {"clockStart", [&](auto& v) { s.clockStart = v; }},
      {"maxCallsPerAddress", [&](auto& v) { SetNumber(s.maxCallsPerAddress, v); }},
      {"maxPendingConnections", [&](auto& v) { SetNumber(s.maxPendingConnections, v); }},
      {"logonIdleSeconds", [&](auto& v) { SetNumber(s.logonIdleSeconds, v); }},
      {"dosboxProgram", [&](auto& v) { s.dosboxProgram = v; }},
      {"dosboxCycles", [&](auto& v) { SetCycles(s.dosboxCycles, v); }},
      {"doorConnectSeconds", [&](auto& v) { SetNumber(s.doorConnectSeconds, v); }},
      {"transferIdleSeconds", [&](auto& v) { SetNumber(s.transferIdleSeconds, v); }},
      {"logonMaxSeconds", [&](auto& v) { SetNumber(s.logonMaxSeconds, v); }},
      {"webOrigins", [&](auto& v) { s.webOrigins = v; }},
      {"proxyFrom", [&](auto& v) { s.proxyFrom = v; }},

      {"callerCharset", [&](auto& v) { s.callerCharset = ToLower(v); }},
      {"webFolder", [&](auto& v) { s.webFolder = v; }},
      {"qwkId", [&](auto& v) { SetQwkId(s.qwkId, v); }},
      {"qwkMaxMessages", [&](auto& v) { SetNumber(s.qwkMaxMessages, v); }},
      {"maxPacketBytes", [&](auto& v) { SetNumber(s.maxPacketBytes, v); }},
      {"maxMessageBytes", [&](auto& v) { SetNumber(s.maxMessageBytes, v); }},
      {"netmailMinLevel", [&](auto& v) { SetNumber(s.netmailMinLevel, v); }},
      {"outputGatherBytes", [&](auto& v) { SetNumber(s.outputGatherBytes, v); }},
      {"outputGatherMs", [&](auto& v) { SetNumber(s.outputGatherMs, v); }},
      {"webAdminAddress", [&](auto& v) { s.webAdminAddress = v; }},
  };
  // Port names are an open set, so they go to the map instead of the table. They are stored in
  // capitals because PortBackend looks them up that way: "com2 = x" is found as COM2.
  if (IsPortName(key)) {
    s.portMap[ToUpper(key)] = value;
    return;
  }
  for (const auto& [name, set] : setters)
    if (key == name) set(value);
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown; the result is at least 1, so there
// is always a slot.
int DefaultHashSlots() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

std::string SystemSettings::PortBackend(const std::string& portName) const {
  auto it = portMap.find(ToUpper(portName));
  return it == portMap.end() ? "" : it->second;
}

// Copies the text line by line, each with its own line end, and swaps in the new line where the
// key matches. Spacing in the replaced line is not kept: "pollMs=50" set to 20 becomes "pollMs =
// 20".
std::string WithSetting(const std::string& text, const std::string& key, const std::string& value) {
  const std::string line = key + " = " + value;
  std::string out;
  bool set = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // Moves past the newline so that the piece includes it; a last line without one runs to the
    // end of the text.
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string original = text.substr(pos, end - pos);
    const std::string trimmed = Trim(original);
    const size_t eq = trimmed.find('=');
    // A commented-out setting does not count as the key, so it stays and the real line is added at
    // the end.
    if (!set && !trimmed.empty() && trimmed[0] != '#' && eq != std::string::npos &&
        Trim(trimmed.substr(0, eq)) == key) {
      out += line + (original.ends_with("\r\n") ? "\r\n" : "\n");
      set = true;
    } else {
      out += original;
    }
    pos = end;
  }
  if (set) return out;
  // An added line follows the file's style. With "a = 1\r\nb = 2" and c set to 3, the last line
  // first gets its missing "\r\n", then "c = 3\r\n" follows; without the first step the two would
  // run together.
  const bool crlf = out.find("\r\n") != std::string::npos;
  if (!out.empty() && out.back() != '\n') out += crlf ? "\r\n" : "\n";
  return out + line + (crlf ? "\r\n" : "\n");
}

SystemSettings LoadSystemSettings(const std::string& workDir) {
  SystemSettings settings;
  auto reader = LineReader::TryOpen(ResolvePath(workDir, "system.cnf"));
  // Without a file the struct's defaults are returned as they are.
  if (!reader) return settings;
  std::string line;
  while (reader->Next(line)) {
    std::string text = Trim(line);
    // Only a '#' at the start makes a comment here; later in the line it belongs to the value, so
    // "pollMs = 50 # fast" is not a number and keeps the default.
    if (text.empty() || text[0] == '#') continue;
    size_t eq = text.find('=');
    if (eq == std::string::npos) continue;
    Apply(settings, Trim(text.substr(0, eq)), Trim(text.substr(eq + 1)));
  }
  // Done after the loop so that it applies to the value finally in force. Zero and negative
  // numbers pass SetNumber for an int, and here they become 10.
  if (settings.pollMs < 10) settings.pollMs = 10;
  // A value of 0 or less thus means one hash per core, the same as leaving the key out.
  if (settings.maxConcurrentHashes < 1) settings.maxConcurrentHashes = DefaultHashSlots();
  return settings;
}

}  // namespace tolvan
