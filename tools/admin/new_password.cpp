/*
 * Reads a new password from a file, standard input or the terminal and passes it through
 * CheckedPassword, so that every source meets the same rules and comes out in upper case.
 */
#include "admin/new_password.h"

#include <iostream>
#include <optional>

#include "admin/admin_error.h"
#include "console/hidden_line.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace admin {

namespace {

// Cuts at the first CR or LF, so "secret\r\n" gives "secret"; text without either is kept whole.
std::string FirstLine(const std::string& bytes) {
  return bytes.substr(0, bytes.find_first_of("\r\n"));
}

std::string FromFile(const std::string& file) {
  if (file == "-") {
    std::string line;
    if (!std::getline(std::cin, line)) Fail("no password on standard input");
    return FirstLine(line);
  }
  std::optional<std::string> bytes = tolvan::TryReadFile(file);
  if (!bytes) Fail("cannot read the password file " + file);
  return FirstLine(*bytes);
}

std::string FromTerminal() {
  std::optional<std::string> first = tolvan::ReadHiddenLine("New password: ");
  if (!first)
    Fail("no terminal to type the password on; give it with --password-file FILE", kUsage);
  // Called for its errors alone: a password that breaks the rules is refused before it has to be
  // typed again.
  CheckedPassword(*first);
  std::optional<std::string> second = tolvan::ReadHiddenLine("Type it again: ");
  if (!second || *second != *first) Fail("the two passwords differ; nothing was changed");
  return *first;
}

}  // namespace

std::string CheckedPassword(const std::string& typed) {
  if (typed.empty()) Fail("the password is empty");
  if (typed.size() > kLongestPassword)
    Fail("the password is longer than " + std::to_string(kLongestPassword) + " characters");
  // Where char is signed, bytes from 0x80 up are negative and fall under the first test.
  for (char c : typed)
    if (c < 0x20 || c > 0x7E)
      Fail("the password may hold letters, digits, blanks and ASCII marks only");
  return tolvan::ToUpper(typed);
}

std::string ReadNewPassword(const std::string& file) {
  return CheckedPassword(file.empty() ? FromTerminal() : FromFile(file));
}

}  // namespace admin
