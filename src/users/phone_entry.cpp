// The voice number of the application: ten digits typed one key at a time, the brackets and
// the slash added as the digits come.
#include <string>

#include "io/input.h"
#include "io/output.h"
#include "users/application_questions.h"

namespace tolvan {

namespace {

constexpr int kDigits = 10;
constexpr char kBackspace = 8;

// The separator that follows the n-th digit, or 0.
char SeparatorAfter(int digits) {
  if (digits == 3) return ']';
  if (digits == 6) return '/';
  return 0;
}

void Echo(Node& node, char c) {
  node.call.noLineEnd = true;
  PrintPlain(node, std::string(1, c));
  node.call.noLineEnd = false;
}

// Takes back the last digit and a separator that came after it, on the screen too.
void TakeBack(Node& node, std::string& value, int& digits) {
  if (SeparatorAfter(digits)) {
    value.pop_back();
    EraseBack(node);
  }
  value.pop_back();
  EraseBack(node);
  --digits;
}

std::string ReadDigits(Node& node) {
  std::string value = "[";
  int digits = 0;
  while (digits < kDigits) {
    ReadKey(node);
    const std::string& key = node.call.lastKey;
    if (key.size() != 1) continue;
    const char c = key[0];
    if (c == kBackspace) {
      if (digits > 0) TakeBack(node, value, digits);
      continue;
    }
    if (c < '0' || c > '9') continue;
    value += c;
    Echo(node, c);
    if (char separator = SeparatorAfter(++digits)) {
      value += separator;
      Echo(node, separator);
    }
  }
  return value;
}

bool Confirmed(Node& node, const std::string& value) {
  SetColour(node, "35");
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintPlain(node, "Your Number Is " + value + "? [y/N] ");
  node.call.noLineEnd = false;
  return ReadYesNo(node, false);
}

}  // namespace

void AskPhone(Node& node) {
  for (;;) {
    SetColour(node, "37");
    PrintPlain(node, "Enter Your VOICE Phone Number");
    SetColour(node, "34");
    PrintCoded(node, "(In The Form Of [|1xxx|7]|1xxx|7/|1xxxx|7)");
    SetColour(node, "32");
    node.call.noLineEnd = true;
    PrintPlain(node, "[");
    node.call.noLineEnd = false;
    const std::string value = ReadDigits(node);
    if (Confirmed(node, value)) {
      node.user.phone = value;
      return;
    }
  }
}

}  // namespace tolvan
