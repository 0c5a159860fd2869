/*
 * Runs a chain of tests that stops at the first one ruling the hint out, with the kernel setting
 * read last; past them all, the log gets the full text and the status box a short one for three
 * seconds.
 */
#include "modem/shared_port_check.h"

#include "modem/console_screen.h"
#include "platform/sysctl.h"

namespace tolvan {

namespace {

constexpr const char* kSetting = "net.ipv4.tcp_migrate_req";
constexpr int kHintMs = 3000;

bool IsNetworkBackend(const std::string& backend) {
  for (const char* kind : {"telnet:", "raw:", "ssh:", "web:"})
    if (backend.rfind(kind, 0) == 0) return true;
  return false;
}

bool PortShared(const Node& node, const std::string& backend) {
  int users = 0;
  // Each match adds 1, so two ports mapped to one backend give 2 and count as shared.
  for (const auto& [port, value] : node.settings.portMap) users += value == backend;
  return users > 1;
}

}  // namespace

void CheckSharedPortGap(Node& node) {
  if (node.sharedPortChecked) return;
  node.sharedPortChecked = true;
  std::string backend = node.settings.PortBackend(node.config.PortName());
  if (!IsNetworkBackend(backend) || !PortShared(node, backend)) return;
  // A setting that yields no value counts as 1: no hint.
  if (ReadSysctl(kSetting).value_or("1") != "0") return;
  node.WriteLog(">*> Shared port: callers can be dropped between nodes; set " +
                std::string(kSetting) + " = 1 (scripts/60-tolvan.conf, see the README)");
  DrawStatusBox(node, "Set tcp_migrate_req=1");
  node.clock.Pause(kHintMs);
}

}  // namespace tolvan
