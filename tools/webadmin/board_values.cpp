/*
 * Turns typed form text into values the board's lists can hold, or ends the request with a
 * sentence for the sysop. The checks are independent of each other and keep no state; `what` names
 * the field at the start of a message. What they return may differ from what was typed, so callers
 * must store the result and not the input.
 */
#include "webadmin/board_values.h"

#include <cctype>

#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "text/letter_case.h"

namespace webadmin {

int WholeNumber(const std::string& typed, const std::string& what, int lowest, int highest) {
  const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
  // Nine digits reach at most 999999999, which fits an int, so stoi below cannot overflow; signs
  // and blanks are refused as well.
  if (typed.empty() || typed.size() > 9 || typed.find_first_not_of("0123456789") != std::string::npos)
    admin::Fail(what + " must be a whole number from " + range + ".");
  const int value = std::stoi(typed);
  if (value < lowest || value > highest) admin::Fail(what + " must be from " + range + ".");
  return value;
}

std::string ListName(const std::string& typed, const std::string& what, size_t longest) {
  const std::string text = admin::Typed(typed, what);
  // A name of blanks alone counts as empty; blanks around other characters are kept.
  if (text.find_first_not_of(' ') == std::string::npos) admin::Fail(what + " is empty.");
  if (text.size() > longest)
    admin::Fail(what + " has more than " + std::to_string(longest) + " characters.");
  return text;
}

std::string FileStem(const std::string& typed) {
  if (typed.empty() || typed.size() > 8) admin::Fail("A file stem has 1 to 8 characters.");
  for (char c : typed)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
      admin::Fail("A file stem holds letters, digits, '-' and '_' only.");
  // Lower case gives each stem one spelling, so the duplicate checks of the pages can compare with
  // ==.
  return tolvan::ToLower(typed);
}

std::string YesOrNo(const std::string& typed, const std::string& what) {
  if (typed != "Yes" && typed != "No") admin::Fail(what + " is Yes or No.");
  return typed;
}

}  // namespace webadmin
