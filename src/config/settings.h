#pragma once
// system.cnf: "key = value" lines with '#' comments, shared by all nodes. It holds the
// identity values, the port map and the platform settings the fixed-line files cannot hold.
// Every key has a default, so a missing key (or file) never stops a node.
#include <cstddef>
#include <map>
#include <string>

#include "config/config.h"

namespace tolvan {

// The number of cores: as many hashes as can run at once without waiting for each other.
int DefaultHashSlots();

struct SystemSettings {
  Identity identity{"Tolvan Demo BBS", "Sysop", "127.0.0.1:2323", "1.3 Alpha", "Linux"};
  std::map<std::string, std::string> portMap{{"COM1", "telnet:127.0.0.1:2323"}};
  std::string connectCode = "17";
  double timeScale = 1.0;
  int pollMs = 100;                // longest block of one key poll
  int inactivitySeconds = 300;     // idle caller time-out
  int detectMs = 2000;             // each terminal detection wait
  int ringBackMs = 8000;           // ring-back silence
  int ansiStatePauseMs = 300;      // how long "ANSI On " stays up
  int escapeGuardMs = 1000;        // virtual modem guard time (scaled by timeScale)
  int ringIntervalMs = 3000;       // virtual modem RING repeat
  int carrierRetries = 3;          // sends retried before a broken line counts as lost
  int arrowKeyWaitMs = 300;        // full-screen editor: the rest of a cursor key after ESC
  unsigned long long passwordOpsLimit = 2;      // Argon2id cost
  unsigned long long passwordMemLimitKb = 65536;
  int maxConcurrentHashes = DefaultHashSlots();  // password hashes at once across all nodes
  int maxCallsPerAddress = 2;      // calls one address may hold on the board's nodes; 0: any
  int maxPendingConnections = 512;  // connections the broker holds before a node has them
  int logonIdleSeconds = 60;       // silence that hangs up a caller who has not logged on yet
  int transferIdleSeconds = 60;    // a file transfer standing still this long is ended; 0: never
  int logonMaxSeconds = 180;       // a call not logged on by then is ended, typing or not; 0: never
  std::string webOrigins;          // blank-separated origins besides the page's own host (proxies)
  std::string proxyFrom;  // lines behind a PROXY-protocol proxy: "COM6=127.0.0.1 COM7=::1"
  std::string clockStart;          // "mm-dd-yyyy hh:mm:ss": the date and time the node starts at
  std::string callerCharset = "auto";  // auto (probe the terminal), cp437 or utf8
  std::string webFolder;  // the web terminal's page files; empty: the one built in
  std::string dosboxProgram = "/usr/bin/dosbox";  // runs the DOS doors
  std::string dosboxCycles = "3000";  // DOSBox's cycles for a door: a number, "auto" or "max"
  int doorConnectSeconds = 10;  // an RLogin door's host that has not answered by then is given up
  // Offline mail: the board's packet name (1-8 letters and digits) and the most messages
  // one packet holds.
  std::string qwkId = "TOLVAN";
  int qwkMaxMessages = 500;
  // What one packet may unpack to (an offline-mail reply file, an echomail packet) and the
  // most text one message of it may hold; a bigger one is refused and the rest goes on.
  size_t maxPacketBytes = 8 * 1024 * 1024;
  size_t maxMessageBytes = 64 * 1024;
  // The lowest security level that may write netmail (mail to Name@zone:net/node).
  int netmailMinLevel = 50;
  int outputGatherBytes = 8192;  // output held for one send on a network line; 0: none held
  int outputGatherMs = 50;       // the longest a held byte waits
  // The sysop's web page (tolvan-webadmin): ADDRESS:PORT it listens on.
  std::string webAdminAddress = "127.0.0.1:8024";

  // The backend for a port name such as "COM1" (case-insensitive); empty when unmapped.
  std::string PortBackend(const std::string& portName) const;
};

// The text of a system.cnf with `key` set to `value`: the first line that sets the key is
// replaced, comments and the other lines stay as they are; a key not set yet is added at
// the end.
std::string WithSetting(const std::string& text, const std::string& key, const std::string& value);

// Reads <workDir>/system.cnf; unknown keys are ignored, bad numbers keep the default.
SystemSettings LoadSystemSettings(const std::string& workDir);

}  // namespace tolvan
