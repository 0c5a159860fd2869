// The user record, the name list and the extension over arbitrary files: finding and loading
// never crash, and a record saved again reads back field for field. Input: <n>.dat, 0xFF,
// <n>.ext, 0xFF, user.lst.
#include <stdexcept>
#include <system_error>

#include "fuzz_input.h"
#include "harness/test_node.h"
#include "os/failure.h"
#include "os/files.h"
#include "users/user_files.h"

using namespace tolvan;
using namespace tolvan::fuzz;

namespace {

test::TestNode& Board() {
  static test::TestNode* node = new test::TestNode();
  return *node;
}

void CheckRoundTrip(Node& node) {
  UserRecord before = node.user;
  before.password = "$argon2id$v=19$m=8,t=1,p=1$fuzz";  // saving hashes a clear password
  node.user = before;
  SaveUser(node);
  auto after = ReadUserRecord(node, node.call.userNumber);
  Require(after.has_value(), "a saved record reads back");
  Require(after->userName == before.userName && after->realName == before.realName &&
              after->securityLevel == before.securityLevel && after->userNote == before.userNote &&
              after->ibmGraphics == before.ibmGraphics,
          "a saved record reads back field for field");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::TestNode& board = Board();
  Node& node = board.node;
  auto [record, rest] = SplitAt(AsText(data, size), '\xff');
  auto [extension, list] = SplitAt(rest, '\xff');
  board.dir.Write("user/1.dat", std::string(record));
  board.dir.Write("user/1.ext", std::string(extension));
  board.dir.Write("user/user.lst", std::string(list));

  node.ResetCall();
  try {
    (void)FindUser(node, "1");
    (void)FindUser(node, std::string(list.substr(0, list.find('\r'))));
  } catch (const std::overflow_error&) {
    // a number in the list beyond the single-precision range: the Overflow failure
  }
  try {
    LoadUser(node, 1);
  } catch (const std::system_error&) {
    return 0;  // a short record is refused
  } catch (const InputPastEnd&) {
    return 0;  // a short extension is refused
  } catch (const std::overflow_error&) {
    return 0;  // a counter beyond the single-precision range: the Overflow failure
  }
  bool lineEnds = false;
  for (char c : record) lineEnds |= (c == '\r' || c == '\n');
  if (lineEnds) CheckRoundTrip(node);
  SaveExtension(node);
  LoadExtension(node);
  return 0;
}
