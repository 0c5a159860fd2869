#pragma once
// doors.cnf in the home directory: for each door of the door menu, how it is started. A door
// that is not in the file runs as bin/door<name> with the defaults below.
#include <map>
#include <string>

namespace tolvan {

enum class DoorKind {
  Stdio,   // a program whose standard input and output are the caller's line
  Dos,     // a DOS program in DOSBox, with the caller on its COM1
  Rlogin,  // another host (a door server, another board) reached by RLogin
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
  bool fossil = true;                 // dos: the board's FOSSIL driver is loaded first
  std::string host;                   // rlogin: the far side's address
  int port = 513;                     // rlogin
  // rlogin: the handshake's two user names, where {alias} stands for the caller's name.
  std::string clientUser = "{alias}";
  std::string serverUser = "{alias}";
  bool leftOut = false;  // its lines in doors.cnf hold a mistake: the door is not run
};

struct DoorConfig {
  std::map<std::string, DoorEntry> doors;  // by name
  std::string problems;                    // one line per line that was not understood
};

// Parses the text of doors.cnf: "[name]" starts a door, "key = value" lines describe it, '#'
// starts a comment. A door with an unknown key or a bad value is reported in `problems`, by
// line and key, and left out.
DoorConfig ParseDoorConfig(const std::string& text);

// The door for a typed name: the file's entry, or bin/door<name> as a stdio door.
DoorEntry FindDoor(const DoorConfig& config, const std::string& name);

}  // namespace tolvan
