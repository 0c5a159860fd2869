/*
 * Turns an exception into a numeric error kind, reports it and gets the node going again.
 * ErrorCodeFor does the mapping, partly through errno values, and GeneralErrorTrap acts on the
 * number: a lost carrier hangs up, a time-out goes back to the main menu or restarts, and the
 * other kinds are shown, logged and end in a restart. The trap leaves by throwing on each path, so
 * the order of its steps decides what still gets done.
 */
#include "io/error_trap.h"

#include <cerrno>
#include <map>
#include <new>
#include <stdexcept>
#include <system_error>

#include "io/input.h"
#include "io/output.h"
#include "node/flow.h"
#include "os/failure.h"
#include "os/files.h"

namespace tolvan {

namespace {

// Each code ErrorCodeFor can return has an entry here. A new code needs one too, or its report
// shows empty brackets, since ErrorText gives "" for a number not found, such as 28.
const std::map<int, const char*> kErrorTexts = {
    {1, "Next Without For"},       {2, "Syntax Error"},
    {3, "Return Without Gosub"},   {4, "Out Of Data"},
    {5, "Illigal Function Call"},  {6, "Overflow"},
    {7, "Out Of Memory"},          {8, "Undefined Line Number"},
    {9, "Subsript Out Of Range"},  {10, "Duplicate Definition"},
    {11, "Division By Zero"},      {12, "Illigal Direct"},
    {13, "Type Mismatch"},         {14, "Out Of String Space"},
    {15, "String Too Long"},       {16, "String Formula Too Complex"},
    {17, "Can't Continue"},        {18, "Undefined User Function"},
    {19, "No Resume"},             {20, "Resume Without Error"},
    {21, "Unpritable Error"},      {22, "Missing Oprand"},
    {23, "Line Buffer Overflow"},  {24, "Device Timeout"},
    {25, "Device Fault"},          {26, "For Without Next"},
    {27, "Out Of Paper"},          {29, "While Without Wend"},
    {30, "Wend Without While"},    {50, "Field Overflow"},
    {51, "Internal Error"},        {52, "Bad File Number"},
    {53, "File Not Found"},        {54, "Bad File Mode"},
    {55, "File Already Open"},     {57, "Carrier Lost"},
    {58, "File Already Exists"},   {61, "Disk Full"},
    {62, "Input Past End"},        {63, "Bad Record Number"},
    {64, "Bad File Name"},         {66, "Direct Statement In File"},
    {67, "Too Many Files"},        {68, "Device Unavailable"},
    {69, "Communcation Buffer Overflow"}, {70, "Disk Write Protected"},
    {71, "Disk Not Ready"},        {72, "Disk Media Error"},
    {73, "Advanced Feature"},      {74, "Rename Across Disks"},
    {75, "Path/File Access Error"}, {76, "Path Not Found"},
    {77, "Deadlock"},              {202, "Out Of String Temp Space"},
    {203, "Mismatched Common Variable"}, {204, "Mismatched Program Option"},
    {205, "Mismatched Program Revisions"}, {206, "Invalid Program File"},
    {242, "String/Array Memory Currupt"}, {243, "Chain/Run From EXE File Only"},
};

constexpr int kInternalError = 51;

// The choice of number steers the trap as well as the text: EPIPE becomes 57 and so hangs up,
// while EAGAIN becomes 24 and so only waits before going on.
int CodeForErrno(int err) {
  switch (err) {
    case ENOENT: return 53;
    case ENOSPC:
    case EDQUOT: return 61;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return 75;
    case ENOTDIR:
    case ELOOP: return 76;
    case ENAMETOOLONG:
    case EINVAL: return 64;
    case EROFS: return 70;
    case EIO: return 25;
    case ENOMEM: return 7;
    case EMFILE:
    case ENFILE: return 67;
    case EEXIST: return 58;
    case EXDEV: return 74;
    case ETIMEDOUT:
    case EAGAIN: return 24;
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN: return 57;
    case ENODEV:
    case ENXIO: return 68;
    case EDEADLK: return 77;
    case EBADF: return 52;
    default: return kInternalError;
  }
}

// The trap runs to its end even when one of its own writes fails: the disk that is full, or
// the file that cannot be opened, is often the very failure being reported.
template <typename Step>
void EvenIfItFails(Step step) {
  // Only exceptions derived from std::exception are swallowed; anything else thrown by the step
  // passes through.
  try {
    step();
  } catch (const std::exception&) {
  }
}

std::string ErrorLine(Node& node, const std::string& text) {
  return "In (" + node.call.activity + ") [" + text + "]  [" + node.clock.DateText() + "/" +
         node.clock.TimeText() + "]";
}

// The line is built once, so both logs carry the same time.
void WriteErrorLine(Node& node, const std::string& text) {
  std::string line = ErrorLine(node, text);
  node.WriteLog(line);
  EvenIfItFails([&] { AppendRecord(node.WorkPath("error.log"), line + "\r\n"); });
}

}  // namespace

// `failure` must hold an exception, as std::rethrow_exception requires a non-null pointer.
int ErrorCodeFor(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const InputPastEnd&) {
    return 62;
  } catch (const DeviceTimeout&) {
    return 24;
  } catch (const CarrierLost&) {
    return 57;
  } catch (const std::system_error& e) {
    // The value is an errno only in these two categories. Another category may use the same
    // numbers for other things, as a stream failure does, so those become 51.
    return e.code().category() == std::generic_category() ||
                   e.code().category() == std::system_category()
               ? CodeForErrno(e.code().value())
               : kInternalError;
  } catch (const std::bad_alloc&) {
    return 7;
  } catch (const std::overflow_error&) {
    return 6;
  } catch (const std::out_of_range&) {
    return 9;
  } catch (const std::invalid_argument&) {
    return 5;
  } catch (...) {
    return kInternalError;
  }
}

std::string ErrorText(int code) {
  auto it = kErrorTexts.find(code);
  return it == kErrorTexts.end() ? "" : it->second;
}

void ShowCriticalError(Node& node, const std::string& text) {
  // A prompt may have left noLineEnd set, which would run the lines of the report together.
  node.call.noLineEnd = false;
  PrintPlain(node, "[ A Critical Error Has Occurred! ]");
  SetColour(node, "36");
  PrintPlain(node, "[" + text + "]  [" + node.clock.DateText() + "/" + node.clock.TimeText() +
                       "]");
  WriteErrorLine(node, text);
}

void LogErrorLine(Node& node, int code) { WriteErrorLine(node, ErrorText(code)); }

void GeneralErrorTrap(Node& node, int code) {
  // With localMode set, SendToCaller returns at once, so the output of the hang-up no longer goes
  // to the dead line. HangUp throws, and nothing below runs for this code.
  if (code == 57) {
    // The sends were already retried where they failed: the caller is gone.
    node.call.localMode = true;
    node.WriteLog("[***] Carrier Has Been Lost! [***]");
    HangUp(node);
  }
  // A time-out is neither shown nor written to error.log. A caller who is online with a user
  // loaded keeps the call and lands in the main menu.
  if (code == 24) {
    node.clock.Pause(2000);
    if (node.call.online && node.call.userLoaded) throw Enter{Place::MainMenu};
    throw RestartNode{};
  }
  node.ext.lastCallDate = node.clock.DateText();
  EvenIfItFails([&] { node.Run(node.hooks.saveExtension); });
  SetColour(node, "31");
  ShowCriticalError(node, ErrorText(code));
  SetColour(node, "35");
  // PausePrompt waits for a key, so it is left out when no caller is online and the console is
  // headless, where nobody could answer it.
  bool someoneToTell = node.call.online || !node.console.Headless();
  if (code != 57 && code != 69 && someoneToTell) {
    PrintPlain(node, "Please Inform Your SysOp!");
    PausePrompt(node);
  }
  // Closed last, because ShowCriticalError above still writes to the node log.
  node.log.Close();
  throw RestartNode{};
}

}  // namespace tolvan
