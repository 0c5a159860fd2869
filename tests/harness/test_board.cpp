#include "harness/test_board.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "harness/free_port.h"
#include "lines/broker_process.h"
#include "lines/call_handover.h"
#include "os/files.h"
#include "text/letter_case.h"

extern char** environ;

namespace fs = std::filesystem;

namespace tolvan::test {

namespace {

constexpr int kStopGraceMs = 2000;

// A descriptor that becomes readable when the process ends, so waits block in poll().
int PidFd(pid_t pid) {
  // Returns -1 on failure, which the NodeProcess constructor turns into an exception.
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Empty when the file is missing.
std::string ReadWhole(const fs::path& path) {
  return TryReadFile(path.string()).value_or("");
}

void WriteWhole(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing here brings out a failed open as well as a failed write, which the stream would
  // otherwise keep to itself.
  if (!out.flush()) throw std::runtime_error("TestBoard: cannot write " + path.string());
}

// Lines without their ends, and the end the file uses (CR LF unless it uses LF alone).
std::vector<std::string> SplitLines(const std::string& text, std::string& lineEnd) {
  // "a\nb" gives LF; "a\r\nb", mixed ends and text with no line end at all give CR LF.
  lineEnd = text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos ? "\n"
                                                                                           : "\r\n";
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& lineEnd) {
  std::string text;
  // The last line gets an end too, even if the file had none there.
  for (const std::string& line : lines) text += line + lineEnd;
  return text;
}

std::string KeyOf(const std::string& line) {
  size_t eq = line.find('=');
  size_t start = line.find_first_not_of(" \t");
  // Comments, blank lines and lines without '=' have no key and give an empty string. For "  COM1
  // = x" the key starts at 2 and '=' is at 7, so "COM1 " is cut out and then trimmed to "COM1".
  if (eq == std::string::npos || start == std::string::npos || line[start] == '#') return "";
  std::string key = line.substr(start, eq - start);
  key.erase(key.find_last_not_of(" \t") + 1);
  return key;
}

// The board's file of that name in whatever letter case it has, or the name itself.
fs::path FindFile(const std::string& dir, const std::string& name) {
  // Only the directory entry is lowered, so `name` has to be passed in lower case to match.
  for (const auto& entry : fs::directory_iterator(dir))
    if (ToLower(entry.path().filename().string()) == name) return entry.path();
  return fs::path(dir) / name;
}

}  // namespace

NodeProcess::NodeProcess(pid_t pid, std::string outPath, std::string errPath)
    : pid_(pid), pidFd_(PidFd(pid)), outPath_(std::move(outPath)), errPath_(std::move(errPath)) {
  if (pidFd_ < 0) throw std::runtime_error("NodeProcess: pidfd_open failed");
}

NodeProcess::~NodeProcess() {
  // Stop waits on the pidfd, so the descriptor is closed only afterwards.
  Stop();
  close(pidFd_);
}

std::optional<int> NodeProcess::Wait(int timeoutMs) {
  // A child can be reaped only once, so later calls answer from the stored status.
  if (status_) return status_;
  pollfd p{pidFd_, POLLIN, 0};
  // A timeout of 0 only looks, as Running does, and -1 blocks until the process ends.
  if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
  // A node that dies of SIGTERM (15) reports 143.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

bool NodeProcess::Running() {
  return !Wait(0);
}

void NodeProcess::Stop() {
  if (Running()) {
    kill(pid_, SIGTERM);
    if (!Wait(kStopGraceMs)) {
      // The negative pid addresses the whole process group, which Spawn created with the child as
      // its leader.
      kill(-pid_, SIGKILL);
      Wait(-1);
    }
  }
  // Programs the node started and left behind go with it.
  kill(-pid_, SIGKILL);
}

std::string NodeProcess::Output() const {
  return ReadWhole(outPath_);
}
std::string NodeProcess::Errors() const {
  return ReadWhole(errPath_);
}

TestBoard::TestBoard(const std::string& source, LineKind kind) : port_(FreePort()) {
  if (!fs::is_directory(source))
    throw std::runtime_error("TestBoard: no board directory at " + source);
  std::string templ = (fs::temp_directory_path() / "tolvan-board-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so `templ` holds the real directory name
  // afterwards.
  if (!mkdtemp(templ.data())) throw std::runtime_error("TestBoard: mkdtemp failed");
  dir_ = templ;
  fs::copy(source, dir_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  std::string line =
      (kind == LineKind::Raw ? "raw:127.0.0.1:" : "telnet:127.0.0.1:") + std::to_string(port_);
  for (const char* com : {"COM1", "COM2", "COM3"}) SetSetting(com, line);
  const std::pair<const char*, const char*> fast[] = {
      {"timeScale", "0"},  {"passwordOpsLimit", "1"},  {"passwordMemLimitKb", "8"},
      // A terminal's answer ends the wait at once; the wait itself is long enough for a node
      // built with the sanitizers on a loaded machine.
      {"detectMs", "1000"}, {"ringIntervalMs", "1000"},
      // Tests call from one address; the tests of the limit itself set it.
      {"maxCallsPerAddress", "0"},
  };
  for (const auto& [key, value] : fast) SetSetting(key, value);
  // Needs the copied files and `dir_` in place, so it comes after both.
  PointConfigsHere();
}

TestBoard::~TestBoard() {
  nodes_.clear();
  lines_.reset();
  EndDetachedBroker();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

// Line 4 of every node configuration file is the home directory. Line 18, the daily event's
// time, is left empty: a test that meets the event sets it (SetEventTime), so that no other
// test fails for running in the demo board's event minute.
void TestBoard::PointConfigsHere() {
  SetNodeConfigLines({{4, dir_}, {18, ""}});
}

void TestBoard::SetEventTime(const std::string& hourMinute) {
  SetNodeConfigLines({{18, hourMinute}});
}

void TestBoard::SetNodeConfigLines(const std::vector<std::pair<int, std::string>>& values) {
  for (const auto& entry : fs::directory_iterator(dir_)) {
    std::string name = ToLower(entry.path().filename().string());
    bool config = name == "tolvan.cnf" || (name.rfind("node", 0) == 0 && name.size() > 8 &&
                                           name.compare(name.size() - 4, 4, ".cnf") == 0);
    if (!config || !entry.is_regular_file()) continue;
    std::string lineEnd;
    std::vector<std::string> lines = SplitLines(ReadWhole(entry.path()), lineEnd);
    for (const auto& [number, value] : values)
      if (static_cast<size_t>(number) <= lines.size()) lines[number - 1] = value;
    WriteWhole(entry.path(), JoinLines(lines, lineEnd));
  }
}

std::string TestBoard::Path(const std::string& relative) const {
  return (fs::path(dir_) / relative).string();
}

std::string TestBoard::Read(const std::string& relative) const {
  return ReadWhole(Path(relative));
}

void TestBoard::Write(const std::string& relative, const std::string& text) const {
  fs::path path = Path(relative);
  fs::create_directories(path.parent_path());
  WriteWhole(path, text);
}

void TestBoard::SetConfigLine(const std::string& file, int number, const std::string& value) {
  fs::path path = FindFile(dir_, file);
  std::string lineEnd;
  std::vector<std::string> lines = SplitLines(ReadWhole(path), lineEnd);
  // A number outside the file changes no line; the file is not extended.
  if (number >= 1 && static_cast<size_t>(number) <= lines.size()) lines[number - 1] = value;
  WriteWhole(path, JoinLines(lines, lineEnd));
}

void TestBoard::SetSetting(const std::string& key, const std::string& value) {
  fs::path path = FindFile(dir_, "system.cnf");
  std::string lineEnd;
  std::vector<std::string> lines = SplitLines(ReadWhole(path), lineEnd);
  std::string entry = key + " = " + value;
  // Keys compare without regard to case, and only the first matching line is replaced. The new
  // entry uses the spelling in `key`.
  auto it = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return ToLower(KeyOf(line)) == ToLower(key); });
  if (it != lines.end())
    *it = entry;
  else
    lines.push_back(entry);
  WriteWhole(path, JoinLines(lines, lineEnd));
}

namespace {

constexpr int kProbeMs = 3000;
constexpr int kStartLinesMs = 10000;
constexpr const char* kLetterIds = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The node id a node's arguments give: what follows "NODE", else 1.
std::string NodeIdOf(const std::vector<std::string>& args) {
  // The prefix matches in either case and needs something after it: "node12" gives "12", while
  // "NODE" alone is passed over.
  for (const std::string& arg : args)
    if (arg.size() >= 5 && ToUpper(arg.substr(0, 4)) == "NODE") return arg.substr(4);
  return "1";
}

}  // namespace

int TestBoard::LinesLogCount(const std::string& text) const {
  const std::string log = Read("lines.log");
  int count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

int TestBoard::ReadyCount(const std::string& id) const {
  return LinesLogCount(" node " + id + " ready on ");
}

bool TestBoard::WaitReady(const std::string& id, int before, int timeoutMs, NodeProcess* node) {
  return WaitLogCount(" node " + id + " ready on ", before, timeoutMs, node);
}

int TestBoard::InCallCount(const std::string& id) const {
  return LinesLogCount(" node " + id + " on ");
}

bool TestBoard::WaitInCall(const std::string& id, int before, int timeoutMs) {
  return WaitLogCount(" node " + id + " on ", before, timeoutMs, nullptr);
}

bool TestBoard::WaitLogCount(const std::string& text, int before, int timeoutMs,
                             NodeProcess* node) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (LinesLogCount(text) > before) return true;
    if (node && !node->Running()) return false;
    usleep(20 * 1000);
  }
  return false;
}

NodeProcess& TestBoard::StartLines(const std::string& program) {
  lines_.reset();
  ++linesRuns_;
  NodeProcess& lines = Spawn({program}, Path("lines-run-" + std::to_string(linesRuns_)));
  lines_.reset(nodes_.back().release());
  nodes_.pop_back();
  // A node started meanwhile would find no broker and start one of its own.
  for (int waited = 0; waited < kStartLinesMs && BrokerPid() == 0 && lines.Running(); waited += 10)
    usleep(10 * 1000);
  return lines;
}

pid_t TestBoard::BrokerPid() const {
  return BrokerProcess(BrokerSocketPath(dir_));
}

// A broker a node started (detached, so none of the processes started here) goes with the
// board, so no test leaves one running.
void TestBoard::EndDetachedBroker() {
  const pid_t pid = BrokerPid();
  if (pid <= 0) return;
  const int pidFd = PidFd(pid);
  kill(pid, SIGTERM);
  pollfd p{pidFd, POLLIN, 0};
  if (pidFd < 0 || poll(&p, 1, kStopGraceMs) <= 0) kill(pid, SIGKILL);
  if (pidFd >= 0) close(pidFd);
}

NodeProcess& TestBoard::StartNode(const std::vector<std::string>& args,
                                  const std::string& program, int readyMs) {
  if (!lines_ && withLines_) {
    // The broker installed beside the node program, else the one built.
    fs::path beside = fs::path(program).parent_path() / "tolvan-lines";
    StartLines(fs::exists(beside) ? beside.string() : std::string(TOLVAN_LINES_BINARY));
  }
  const std::string id = NodeIdOf(args);
  // Taken before the spawn: when an id is started again, its earlier ready lines must not count
  // for the new process.
  const int before = ReadyCount(id);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  words.push_back("--headless");
  NodeProcess& node = Spawn(words, Path("node-run-" + std::to_string(nodes_.size() + 1)));
  // The result is dropped on purpose of the interface: a node that ended or was slow is still
  // returned, and the test can inspect it.
  if (withLines_) WaitReady(id, before, readyMs, &node);
  return node;
}

std::vector<std::string> TestBoard::StartTelnetNodes(int count, const std::string& program) {
  const std::string node3 = Read("node3.cnf");
  std::vector<std::string> ids;
  auto start = [&](const std::string& id, int readyMs) -> NodeProcess& {
    if (id != "1") Write("node" + id + ".cnf", node3);
    ids.push_back(id);
    return StartNode({"NODE" + id}, program, readyMs);
  };
  for (int n = 1; n <= std::min(count, 9); ++n) start(std::to_string(n), 10000);
  if (count <= 9) return ids;
  NodeProcess& probe = start("10", kProbeMs);
  // Only a program that took "NODE10" as node 10 logs a ready line with that id.
  const bool decimal = ReadyCount("10") > 0;
  if (!decimal) {
    probe.Stop();  // a program that read "NODE10" as node 1
    ids.pop_back();
  }
  // The bool adds one, since a decimal node 10 already runs. For a count of 12, the decimal case
  // goes on with 11 and 12, and the letter case starts A, B and C.
  for (int n = 10 + decimal; n <= count; ++n) {
    // Letters end at Z, so at most 35 nodes start this way, and the returned list may be shorter
    // than `count`.
    if (!decimal && n - 10 >= 26) break;
    start(decimal ? std::to_string(n) : std::string(1, kLetterIds[n - 10]), 10000);
  }
  return ids;
}

NodeProcess& TestBoard::Spawn(const std::vector<std::string>& wordsIn, const std::string& stem) {
  std::string outPath = stem + ".out";
  std::string errPath = stem + ".err";
  // The argument array points into this copy, which must stay unchanged until posix_spawn returns.
  std::vector<std::string> words = wordsIn;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so that stopping it also ends the programs it started.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered by the child's own pid, which Stop relies on when it
  // signals `-pid_`.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns its error directly, and nothing has been added to `nodes_` at this point.
  if (rc != 0) throw std::runtime_error("TestBoard: cannot start " + words[0]);
  // Held by pointer, so references handed out earlier survive growth of the vector.
  nodes_.push_back(std::make_unique<NodeProcess>(pid, outPath, errPath));
  return *nodes_.back();
}

}  // namespace tolvan::test
