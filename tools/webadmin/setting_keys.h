#pragma once
// The keys of system.cnf as the web page offers them: what each does (as the README says
// it), its default, and the check a new value must pass before the file is written.
#include <optional>
#include <string>
#include <vector>

namespace webadmin {

struct SettingKey {
  std::string key;
  std::string help;
  std::string fallback;  // the default, as text
  // Why `value` is refused; nothing when it is taken. An empty value always means the
  // default and is taken.
  std::optional<std::string> (*check)(const std::string& value);
};

const std::vector<SettingKey>& SettingKeys();
// The port map's keys, COM1 to COM999.
bool IsPortKey(const std::string& key);
// The check of a port map value.
std::optional<std::string> CheckPortValue(const std::string& value);

}  // namespace webadmin
