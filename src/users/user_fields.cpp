/*
 * Holds the one table that drives both record editors: where a field stands on the screen, which
 * key picks it, which UserRecord member it edits and how it is typed. The sysop's editor works on
 * the whole table and the caller's own on the same table without its last row. A key is looked up
 * in the span handed in, so a caller who types E in the personal editor finds no field. The two
 * text helpers hold the rules for a level and a name.
 */
#include "users/user_fields.h"

#include <array>
#include <cctype>

namespace tolvan {

namespace {

// The security level must stay the last row: PersonalUserFields cuts off the last row, whatever it
// is, to keep that field from callers.
constexpr std::array<UserField, 14> kFields = {{
    {'1', 2, "[User Real Name    ]", "Real Name", &UserRecord::realName, FieldInput::WordCaps, 27},
    {'2', 3, "[User Phone Number ]", "Phone Num.", &UserRecord::phone, FieldInput::UpperCase, 14},
    {'3', 4, "[User Screen Size  ]", "Screen Width", &UserRecord::screenSize, FieldInput::UpperCase,
     2},
    {'4', 5, "[User Computer     ]", "Computer", &UserRecord::computer, FieldInput::WordCaps, 26},
    {'5', 6, "[User Address      ]", "Address", &UserRecord::address, FieldInput::WordCaps, 36},
    {'6', 7, "[User City/State   ]", "City/State", &UserRecord::cityState, FieldInput::WordCaps,
     31},
    {'7', 8, "[User ZIPcode      ]", "ZipCode", &UserRecord::zipCode, FieldInput::UpperCase, 20},
    {'8', 9, "[User Occupation   ]", "Occupation", &UserRecord::occupation, FieldInput::WordCaps,
     23},
    {'9', 10, "[User Birth Date   ]", "Birthdate", &UserRecord::birthDate, FieldInput::WordCaps,
     29},
    {'A', 11, "[Got Number From   ]", "Got Number", &UserRecord::gotNumberFrom,
     FieldInput::WordCaps, 32},
    {'B', 12, "[User User Note    ]", "User Note", &UserRecord::userNote, FieldInput::WordCaps, 36},
    {'C', 13, "[User Password     ]", "Password", &UserRecord::password, FieldInput::Masked, 21},
    {'D', 14, "[IBM Grafix Suport ]", "IBM Grafix", &UserRecord::ibmGraphics, FieldInput::WordCaps,
     3},
    // One place more than a level has, so that "100" arrives whole and is refused, not
    // stored as "10".
    {'E', 15, "[Security Level    ]", "Sec. Level", &UserRecord::securityLevel,
     FieldInput::UpperCase, 3},
}};

}  // namespace

std::span<const UserField> UserFields() {
  return kFields;
}

std::span<const UserField> PersonalUserFields() {
  // 14 - 1 = 13 rows, keys 1 to 9 and A to D.
  return UserFields().first(kFields.size() - 1);
}

const UserField* FindUserField(std::span<const UserField> fields, char key) {
  // The cast to unsigned char matters: std::toupper is undefined for a negative char, which a byte
  // above 127 can be.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  for (const UserField& f : fields) {
    if (f.key == upper) return &f;
  }
  return nullptr;
}

bool IsSecurityLevel(std::string_view text) {
  // The length limit also keeps std::stoi within range. "07" passes as 7, "00" gets through here
  // but fails the range below, and "100" and "-5" are refused here.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != text.npos)
    return false;
  const int level = std::stoi(std::string(text));
  return level >= 1 && level <= 99;
}

std::string NameWithoutCodes(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != '|') out += c;
  return out;
}

}  // namespace tolvan
