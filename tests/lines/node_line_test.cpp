#include "lines/node_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvan::test {
namespace {

// The line behind the port: notes every operation that reaches it and answers each with
// something other than the Line's own default, so an answer that stops at a wrapper shows.
class RecordingLine : public Line {
 public:
  explicit RecordingLine(std::vector<std::string>& calls) : calls_(calls) {}
  void Open(const std::string&) override { Note("Open"); }
  void Close() override { Note("Close"); }
  bool IsOpen() const override { return Note("IsOpen"), true; }
  bool Carrier() override { return Note("Carrier"), true; }
  bool ByteWaiting() override { return Note("ByteWaiting"), true; }
  int ReadByte() override { return Note("ReadByte"), 'x'; }
  void Write(std::string_view) override { Note("Write"); }
  void Flush() override { Note("Flush"); }
  void Wait(int, int) override { Note("Wait"); }
  void SetTransparent(bool) override { Note("SetTransparent"); }
  int DeviceFd() const override { return Note("DeviceFd"), 7; }
  LinePeer Peer() const override { return Note("Peer"), LinePeer{.address = "10.0.0.9"}; }
  bool CallersArrive() const override { return Note("CallersArrive"), true; }
  bool TakeCaller() override { return Note("TakeCaller"), true; }
  bool DropCaller() override { return Note("DropCaller"), true; }
  bool Reachable() const override { return Note("Reachable"), false; }
  std::string DevicePath() const override { return Note("DevicePath"), "/dev/ttyS9"; }

 private:
  void Note(const char* operation) const { calls_.push_back(operation); }
  std::vector<std::string>& calls_;
};

// Every operation the node makes on its line reaches the line behind the port, through the
// output gathering and the charset translation, and its answer comes back unchanged. (The
// hang-up once stopped at a wrapper: a network caller waited through the modem's escape.)
TEST(NodeLine, EveryOperationReachesTheLineBehindThePortAndItsAnswerComesBack) {
  struct Case {
    const char* operation;
    std::function<bool(Line&)> call;  // true when the answer is the backend's
  };
  const Case cases[] = {
      {"Open", [](Line& l) { return l.Open("COM1:9600"), true; }},
      {"Close", [](Line& l) { return l.Close(), true; }},
      {"IsOpen", [](Line& l) { return l.IsOpen(); }},
      {"Carrier", [](Line& l) { return l.Carrier(); }},
      {"ByteWaiting", [](Line& l) { return l.ByteWaiting(); }},
      {"ReadByte", [](Line& l) { return l.ReadByte() == 'x'; }},
      {"Write", [](Line& l) { return l.Write("text"), l.Flush(), true; }},  // held until then
      {"Flush", [](Line& l) { return l.Flush(), true; }},
      {"Wait", [](Line& l) { return l.Wait(0, -1), true; }},
      {"SetTransparent", [](Line& l) { return l.SetTransparent(true), true; }},
      {"DeviceFd", [](Line& l) { return l.DeviceFd() == 7; }},
      {"Peer", [](Line& l) { return l.Peer().address == "10.0.0.9"; }},
      {"CallersArrive", [](Line& l) { return l.CallersArrive(); }},
      {"TakeCaller", [](Line& l) { return l.TakeCaller(); }},
      {"DropCaller", [](Line& l) { return l.DropCaller(); }},
      {"Reachable", [](Line& l) { return !l.Reachable(); }},
      {"DevicePath", [](Line& l) { return l.DevicePath() == "/dev/ttyS9"; }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    NodeLine line;
    line.port.Select("test", std::make_unique<RecordingLine>(calls));
    line.gathered.SetLimits({1000, 60000});  // as on a network line
    calls.clear();
    EXPECT_TRUE(c.call(line.gathered)) << c.operation;
    EXPECT_NE(std::find(calls.begin(), calls.end(), c.operation), calls.end()) << c.operation;
  }
}

}  // namespace
}  // namespace tolvan::test
