#pragma once
// bases.dat, the list of message bases: six lines per base, in the node's working directory.
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/board_files.h"
#include "node/message_state.h"

namespace tolvan {

// Every record in file order; empty lines between records are skipped, a record cut short at
// the end of the file is dropped.
std::vector<MessageBase> ParseBaseList(std::string_view data);

std::string BaseListPath(const BoardFiles& node);
// Reads bases.dat; nullopt when it cannot be read.
std::optional<std::vector<MessageBase>> ReadBaseList(const BoardFiles& node);

// The six lines of every base, CR LF ended, in the order given.
std::string BaseListBytes(const std::vector<MessageBase>& bases);
// Reads bases.dat under its lock, lets `change` edit the bases and replaces the file whole:
// nodes, which read the list each time they use it, see the old list or the new one.
// Throws std::system_error when the file cannot be read or written.
void ChangeBaseList(const BoardFiles& node,
                    const std::function<void(std::vector<MessageBase>&)>& change);

// The first base whose baseNumber line has the value `number`.
std::optional<MessageBase> FindMessageBase(const BoardFiles& node, int number);
// The first base whose baseNumber line is exactly `typed`.
std::optional<MessageBase> FindMessageBase(const BoardFiles& node, const std::string& typed);

int BaseNumberOf(const MessageBase& base);
int RequiredLevelOf(const MessageBase& base);
int MaxMessagesOf(const MessageBase& base);
// The caller's security level reaches the base's required level.
bool MayEnter(int securityLevel, const MessageBase& base);

}  // namespace tolvan
