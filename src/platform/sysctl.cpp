/*
 * Looks up a kernel setting by reading the first line of its file.
 */
#include "platform/sysctl.h"

#include <fstream>

namespace tolvan {

std::optional<std::string> ReadSysctl(const std::string& name) {
  std::string path = "/proc/sys/";
  // Each dot separates directories, so "vm.swappiness" is read from /proc/sys/vm/swappiness.
  for (char c : name) path += c == '.' ? '/' : c;
  std::ifstream in(path);
  std::string value;
  if (!in || !std::getline(in, value)) return std::nullopt;
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

}  // namespace tolvan
