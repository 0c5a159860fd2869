#include "config/door_config.h"

#include <charconv>
#include <functional>
#include <sstream>

#include "text/letter_case.h"

namespace tolvan {

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool ParseCount(const std::string& text, int& value) {
  int parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc{} || end != text.data() + text.size() || parsed < 0) return false;
  value = parsed;
  return true;
}

// Sets one key of `door`; false when the key or its value is not understood.
bool SetKey(DoorEntry& door, const std::string& key, const std::string& value) {
  if (key == "name")
    door.title = value;
  else if (key == "command")
    door.command = value;
  else if (key == "dropFile")
    door.dropFile = value;
  else if (key == "folder")
    door.folder = value;
  else if (key == "maxNodes")
    return ParseCount(value, door.maxNodes);
  else if (key == "minLevel")
    return ParseCount(value, door.minLevel);
  else if (key == "chargeMinutes") {
    if (value != "Yes" && value != "No") return false;
    door.chargeMinutes = value == "Yes";
  } else if (key == "kind") {
    if (value != "stdio" && value != "dos") return false;
    door.kind = value == "dos" ? DoorKind::Dos : DoorKind::Stdio;
  } else {
    return false;
  }
  return true;
}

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
    const std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    const auto problem = [&](const std::string& what) {
      config.problems += "doors.cnf line " + std::to_string(number) + ": " + what + "\n";
    };
    if (line.front() == '[' && line.back() == ']') {
      const std::string name = ToUpper(Trim(line.substr(1, line.size() - 2)));
      door = &config.doors.insert_or_assign(name, DefaultDoor(name)).first->second;
      continue;
    }
    const size_t equals = line.find('=');
    if (door == nullptr || equals == std::string::npos) {
      problem("not a [door] or a key = value line");
      continue;
    }
    const std::string key = Trim(line.substr(0, equals));
    if (!SetKey(*door, key, Trim(line.substr(equals + 1)))) problem("bad " + key);
  }
  return config;
}

DoorEntry FindDoor(const DoorConfig& config, const std::string& name) {
  auto found = config.doors.find(ToUpper(name));
  return found == config.doors.end() ? DefaultDoor(ToUpper(name)) : found->second;
}

}  // namespace tolvan
