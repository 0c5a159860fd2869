/*
 * Turns the character after a '|' into what it stands for: a digit from 1 to 7 into an ANSI colour
 * number, a letter of either case into a piece of user, clock or board data. WriteCoded and
 * ApplyTypedCode try the colour first and the substitution second, and take an empty view or
 * nullopt to mean that the character is no such code.
 */
#include <array>

#include "io/codes.h"

namespace tolvan {

namespace {

struct Colour {
  const char* ansi;
  int pc;
};

// Indexed by the code digit minus one; every colour in its bright form.
constexpr std::array<Colour, 7> kColours = {{
    {"36", 11},  // cyan
    {"33", 14},  // yellow
    {"35", 13},  // magenta
    {"31", 12},  // red
    {"32", 10},  // green
    {"37", 15},  // white
    {"34", 9},   // blue
}};

}  // namespace

std::string_view ColourForCode(char code) {
  if (code < '1' || code > '7') return {};
  // '4' gives index 3, "31", red.
  return kColours[code - '1'].ansi;
}

int PcColourFor(std::string_view number) {
  for (const Colour& colour : kColours)
    if (number == colour.ansi) return colour.pc;
  return -1;
}

std::optional<std::string> SubstitutionFor(Node& node, char letter) {
  switch (letter) {
    case 'U':
    case 'u':
      return node.user.userName;
    case 'P':
    case 'p':
      return node.user.phone;
    case 'A':
    case 'a':
      return node.user.address;
    case 'T':
    case 't':
      return node.clock.TimeText();
    case 'D':
    case 'd':
      return node.clock.DateText();
    case 'S':
    case 's':
      return node.identity().sysopName;
    case 'B':
    case 'b':
      return node.identity().bbsName;
    case 'L':
    case 'l':
      return std::to_string(node.call.minutesLeft);
    default:
      // Unlike a known letter with an empty value, which still returns a string.
      return std::nullopt;
  }
}

}  // namespace tolvan
