#pragma once
// Input and the call watch: every wait for a key polls the carrier, the time limit, the
// inactivity time-out and the sysop's function keys. The call endings live here too.
#include <cstdint>
#include <string>
#include <string_view>

#include "node/node.h"

namespace tolvan {

// Reads one line into call.lineBuffer with echo; returns on Enter.
void ReadLine(Node& node);
// The same, keeping the present contents of call.lineBuffer.
void ReadLineKeep(Node& node);
// Waits for one key without echo; the key is in call.lastKey.
void ReadKey(Node& node);
// A menu prompt: `draw` prints the prompt and one key is read (ReadKey). While it waits,
// nothing has been typed yet, so messages from other nodes may be shown (hooks.showNotes),
// after which `draw` prints the prompt again.
void PromptKey(Node& node, const NodeAction& draw);
// The same with a prompt printed by PrintCoded, without a line end.
void PromptKey(Node& node, const std::string& prompt);
// A menu prompt answered with a line (ReadLine): the messages may come until the first key
// is typed.
void PromptLine(Node& node, const NodeAction& draw);
// A key in upper case when it is one byte; '\0' for a longer key sequence (a local arrow).
char UpperKey(std::string_view key);
// Waits for y or n in either case, or Enter, which stands for `enterIsYes`; other keys are
// ignored. Returns the answer without echo.
bool ReadYesNoKey(Node& node, bool enterIsYes);
// The same, echoing "Yes" or "No".
bool ReadYesNo(Node& node, bool enterIsYes);
// Blocks on the line until a byte from the caller arrives (true) or `deadline`
// (node.clock.NowMs) passes, without reading it: the wait of the terminal detection for an
// answer, which watches neither the carrier nor the keyboard.
bool WaitForByte(Node& node, int64_t deadline);
// True when a byte from the caller or a local key is waiting (does not consume it).
bool KeyWaiting(Node& node);

void CheckCarrier(Node& node);
void ShowAnsiState(Node& node);

// End the call; neither returns (they throw CallOver).
[[noreturn]] void TerminateCall(Node& node);
[[noreturn]] void HangUp(Node& node);
// The modem's escape and ATH0 (skipped in a local call).
void DisconnectModem(Node& node);

}  // namespace tolvan
