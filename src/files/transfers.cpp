/*
 * Runs a protocol program over the caller's line and keeps the books around it. A transfer is
 * announced first, which yields its start time, then run, and credited by the caller of these
 * functions once it has succeeded. RunTransfer also clears the line of stray bytes before any
 * prompt reads it. The credit functions change the counters in the node's extension and save it
 * under a file lock.
 */
#include "files/transfers.h"

#include "io/input.h"
#include "io/output.h"
#include "lines/programs.h"
#include "os/files.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

constexpr int kReadyBlankLines = 5;
constexpr int kMinutesPerDay = 24 * 60;
constexpr int kQuietMs = 300;  // a finished protocol's last bytes arrive within this
// Ends the drain even when the line never falls quiet.
constexpr int kDrainLimitMs = 2000;

// "13:05:20" gives 13 * 60 + 5 = 785; the seconds are ignored. Text shorter than "hh:mm" counts as
// midnight.
int MinuteOfDay(std::string_view time) {
  if (time.size() < 5) return 0;
  return static_cast<int>(ParseNumber(time.substr(0, 2))) * 60 +
         static_cast<int>(ParseNumber(time.substr(3, 2)));
}

// The caller's program ends with a few bytes of its own (Zmodem's "OO", cancel bytes);
// they must not reach the next prompt as keys.
void DropTransferLeftovers(Node& node) {
  if (node.call.localMode) return;
  int64_t start = node.clock.NowMs();
  int64_t lastByte = start;
  for (;;) {
    while (node.line.ByteWaiting()) {
      node.line.ReadByte();
      lastByte = node.clock.NowMs();
    }
    int64_t now = node.clock.NowMs();
    if (now - lastByte >= kQuietMs || now - start >= kDrainLimitMs) return;
    // Waits only for what is left of the quiet time: 100 ms after the last byte, that is 200 ms
    // more.
    node.line.Wait(static_cast<int>(kQuietMs - (now - lastByte)), -1);
  }
}

void SaveExtensionLocked(Node& node) {
  // Held until the function returns, so the save happens entirely under the lock.
  FileLock lock(UserFilePath(node, node.call.userNumber, ".ext"));
  SaveExtension(node);
}

}  // namespace

std::string ShowReadyMessages(Node& node, const ReadyText& text) {
  node.call.noLineEnd = false;
  for (int i = 0; i < kReadyBlankLines; ++i) PrintPlain(node, "");
  // A slot without a name prints as empty text, so a batch may hold fewer than three.
  auto name = [&](size_t i) { return i < text.names.size() ? text.names[i] : std::string(); };
  switch (text.kind) {
    case ReadyText::Upload:
      PrintCoded(node, "|7\xFE |1Ready To Recieve |2" + name(0) + " |7...");
      break;
    case ReadyText::Download:
      PrintCoded(node, "|7\xFE |1Ready To Send |2" + name(0) + " |7...");
      break;
    case ReadyText::Batch:
      PrintPlain(node, "");
      PrintCoded(node, "|7\xFE |2Sending |1" + name(0) + "|3, |1" + name(1) + "|3, |1" + name(2) +
                           "|3...");
      PrintPlain(node, "");
      break;
  }
  return node.clock.TimeText();
}

int MinutesBetween(std::string_view start, std::string_view end) {
  int from = MinuteOfDay(start);
  int to = MinuteOfDay(end);
  if (from == to) return 1;
  // Adding a day keeps the difference positive across midnight: 23:58 to 00:03 is 3 - 1438 + 1440
  // = 5.
  return (to - from + kMinutesPerDay) % kMinutesPerDay;
}

bool RunTransfer(Node& node, const std::vector<std::string>& argv) {
  ProgramContext context = MakeProgramContext(node);
  // A caller who never starts the other side leaves the protocol waiting for its own
  // retries to run out, for minutes; the node ends it sooner.
  context.idleMs = node.settings.transferIdleSeconds * 1000;
  int status = RunProgram(context, argv, &node.line);
  // Comes before the result is looked at, since a caller who has gone needs neither the drain nor
  // an answer.
  CheckCarrier(node);
  if (status < 0) node.WriteLog("[**] Cannot Run " + argv[0] + " [**]");
  DropTransferLeftovers(node);
  return status == 0;
}

void CreditDownload(Node& node, int files, int64_t bytes) {
  UserExtension& ext = node.ext;
  ext.downloadFiles += files;
  ext.downloadBytes += static_cast<double>(bytes);
  // The text copies are renewed before the save, so numbers and texts stay in step.
  ext.downloadFilesText = SingleText(ext.downloadFiles);
  ext.downloadBytesText = SingleText(ext.downloadBytes);
  SaveExtensionLocked(node);
}

void CreditUpload(Node& node, int64_t bytes) {
  UserExtension& ext = node.ext;
  // One call stands for one file; several files need a call for each.
  ext.uploadFiles += 1;
  ext.uploadBytes += static_cast<double>(bytes);
  ext.uploadFilesText = SingleText(ext.uploadFiles);
  ext.uploadBytesText = SingleText(ext.uploadBytes);
  SaveExtensionLocked(node);
}

}  // namespace tolvan
