#pragma once
// Reading a kernel setting such as "net.ipv4.tcp_migrate_req" from /proc/sys.
#include <optional>
#include <string>

namespace tolvan {

// The setting's value with its line end removed, or nothing when the kernel has no such
// setting (or it cannot be read).
std::optional<std::string> ReadSysctl(const std::string& name);

}  // namespace tolvan
