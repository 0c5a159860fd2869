#pragma once
// The fields of the full-screen record editors: key, screen row, label, the word echoed when
// chosen, the record field and how it is typed. Rows 1 to D serve the caller's own editor;
// E (the security level) only the sysop's.
#include <span>
#include <string>
#include <string_view>

#include "node/user_record.h"

namespace tolvan {

enum class FieldInput { WordCaps, UpperCase, Masked };

struct UserField {
  char key;
  int row;
  const char* label;
  const char* echo;
  std::string UserRecord::*field;
  FieldInput input;
  int maxLength;
};

std::span<const UserField> UserFields();                                      // rows 1 to E
std::span<const UserField> PersonalUserFields();                              // rows 1 to D
const UserField* FindUserField(std::span<const UserField> fields, char key);  // either case

constexpr int kUserFieldValueColumn = 28;

// A security level as the sysop may type it: a whole number from 1 to 99, digits only.
bool IsSecurityLevel(std::string_view text);
// A name as stored: without '|', which would start a colour or data code wherever the name
// is printed (the user list, the status bar, messages).
std::string NameWithoutCodes(std::string_view name);

}  // namespace tolvan
