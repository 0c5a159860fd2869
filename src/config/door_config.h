#pragma once
// doors.cnf in the home directory: for each door of the door menu, how it is started. A door
// that is not in the file runs as bin/door<name> with the defaults below.
#include <map>
#include <string>

namespace tolvan {

enum class DoorKind {
  Stdio,  // a program whose standard input and output are the caller's line
  Dos,    // a DOS program in DOSBox, with the caller on its COM1
};

struct DoorEntry {
  std::string name;     // the entry typed at the door prompt, upper case
  std::string title;    // what the door is called (for the node log and messages)
  std::string command;  // stdio: a program of bin/ (or an absolute path) and its arguments;
                        // dos: the DOS command run on drive C:
  DoorKind kind = DoorKind::Stdio;
  std::string dropFile = "door.sys";  // the drop file it reads (its path is passed on)
  int maxNodes = 0;                   // nodes that may run it at once; 0 for any number
  int minLevel = 0;                   // the lowest security level let in
  bool chargeMinutes = true;          // the minutes spent count against the caller's time
  std::string folder;                 // dos: the folder mounted as C:, relative to home
};

struct DoorConfig {
  std::map<std::string, DoorEntry> doors;  // by name
  std::string problems;                    // one line per line that was not understood
};

// Parses the text of doors.cnf: "[name]" starts a door, "key = value" lines describe it, '#'
// starts a comment. Unknown keys and bad values are reported in `problems` and skipped.
DoorConfig ParseDoorConfig(const std::string& text);

// The door for a typed name: the file's entry, or bin/door<name> as a stdio door.
DoorEntry FindDoor(const DoorConfig& config, const std::string& name);

}  // namespace tolvan
