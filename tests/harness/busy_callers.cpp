/*
 * Plays whole calls by waiting for a text the board sends and only then typing the answer, so that
 * no key is sent ahead of its prompt. A step that fails returns false at once and leaves the call
 * where it stood. The round number goes into titles, texts and file names, which keeps the traces
 * of different rounds apart.
 */
#include "harness/busy_callers.h"

#include "harness/e2e_flows.h"
#include "harness/message_flows.h"

namespace tolvan::test {

namespace {

constexpr const char* kFilePrompt = "File Menu/?=Help";
constexpr const char* kSz = "/usr/bin/sz";

std::string UploadName(int round) {
  return "UP" + std::to_string(round) + ".BIN";
}

}  // namespace

bool PostTwice(TestCaller& caller, const BusyCaller& part) {
  if (!(PassDetection(caller) && LogOn(caller, part.name, part.password))) return false;
  caller.Type("m");
  if (!caller.WaitFor(kMessagePrompt)) return false;
  for (int i = 0; i < 2; ++i) {
    const std::string title = "round " + std::to_string(part.round) + " post " + std::to_string(i);
    if (!PostFromMenu(caller, "", title, {"Text of " + title, "A second line."})) return false;
  }
  return true;
}

bool ReadAllMail(TestCaller& caller, bool keep) {
  // Without waiting mail there is nothing to read or delete, and the call only has to reach the
  // main menu.
  if (caller.WaitForFirst({"No Email!", "Email Waiting!"}) != 1) return caller.WaitFor(kMainPrompt);
  if (!(caller.WaitFor("Email Waiting!") && PassPause(caller))) return false;
  // Each ENTER prompt is answered until the delete question, index 0, ends the loop; a negative
  // result means neither text came.
  for (;;) {
    int got = WaitForAny(caller, {"Delete Email? [Y/n] ", "ENTER"});
    if (got < 0) return false;
    if (got == 0) break;
    caller.Enter();
  }
  caller.Type(keep ? "n" : "y");
  return caller.WaitFor(kMainPrompt);
}

bool DeleteAndSendMail(TestCaller& caller, const BusyCaller& part) {
  if (!(PassDetection(caller) && LogOnToMailCheck(caller, part.name, part.password) &&
        ReadAllMail(caller, false)))
    return false;
  caller.Type("e");
  if (!caller.WaitFor("[Enter User's Name]")) return false;
  caller.Type(part.other);
  caller.Enter();
  return ComposeAndSave(caller, "mail " + std::to_string(part.round), {"Hello from round."}) &&
         caller.WaitFor(kMainPrompt);
}


std::string CallerDisk(const TestBoard& board) {
  return board.Path("caller-disk");
}

bool Upload(TestCaller& caller, const BusyCaller& part) {
  if (!(PassDetection(caller) && LogOn(caller, part.name, part.password))) return false;
  const std::string name = UploadName(part.round);
  // The file must be on the caller's disk before sz starts there. Its size differs by round: round
  // 3 gives 60000 + 2991 = 62991 bytes.
  part.board.Write("caller-disk/" + name, std::string(60000 + 997 * part.round, 'u'));
  caller.Type("f");
  if (!caller.WaitFor(kFilePrompt)) return false;
  caller.Type("u");
  if (!caller.WaitFor("Hit Any Key...")) return false;
  caller.Type("x");
  if (!caller.WaitFor("Batch Upload")) return false;
  caller.Type("n");
  if (!caller.WaitFor("FileName : ")) return false;
  caller.Type(name);
  caller.Enter();
  if (!caller.WaitFor("Max 51 Chars!")) return false;
  caller.Type("upload of round " + std::to_string(part.round));
  caller.Enter();
  if (!caller.WaitFor("<X>modem CRC")) return false;
  caller.Type("z");
  // RunTransfer passes what came after the last match to sz as the start of the protocol, so the
  // board's own text has to be matched to its line end first.
  if (!caller.WaitFor("...\r\n")) return false;
  if (caller.RunTransfer({kSz, "-q", name}, CallerDisk(part.board)) != 0) return false;
  return caller.WaitFor("-Received", 30000) && caller.WaitFor(kFilePrompt);
}

}  // namespace tolvan::test
