#pragma once
// The addresses the board's nodes are serving, shared through one small file so that one
// address cannot hold every node. Each line is "node pid address"; lines of processes that
// are gone (a node killed or crashed) are dropped whenever the file is read.
#include <string>

namespace tolvan {

struct CallerAddressBook {
  std::string path;            // empty: no limit is kept
  std::string node;            // this node's number
  int maxCallsPerAddress = 0;  // 0: no limit
};

// Takes a place for `address` on this node. False, with nothing written, when the address
// already holds maxCallsPerAddress calls on the other nodes.
bool AdmitCallerAddress(const CallerAddressBook& book, const std::string& address);
// Gives this node's place back (the call ended, or the node starts or stops).
void ReleaseCallerAddress(const CallerAddressBook& book);

// The peer's address of a connected socket as text ("127.0.0.1", "::1"), or "" when unknown.
std::string PeerAddress(int fd);

}  // namespace tolvan
