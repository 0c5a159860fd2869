/*
 * Checks names for accounts made outside a call and writes their user records with preset field
 * values. MakeAccount does not check the name itself, so AccountNameFault has to be asked first.
 * MakeAccount then looks the name up, builds the record and hands it to AddUserRecord, whose
 * result it returns.
 */
#include "data/new_account.h"

#include "data/password.h"
#include "data/user_files.h"
#include "data/user_numbers.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

// The log-on prompt's field is 19 characters long.
constexpr size_t kNameLength = 19;

UserRecord RecordFor(const BoardFiles& board, const NewAccount& account) {
  UserRecord record;
  record.userName = account.name;
  record.realName = account.name;
  record.phone = "[000]000/0000";
  record.screenSize = "80";
  record.computer = "Linux";
  record.address = "-";
  record.cityState = "-";
  record.zipCode = "-";
  // Level 99 and up is marked as sysop here and in the user note; level 98 gets "-" in both.
  record.occupation = account.level >= 99 ? "SysOp" : "-";
  record.birthDate = "-";
  record.gotNumberFrom = "-";
  record.userNote = account.level >= 99 ? "SysOp" : "-";
  record.password = HashPassword(board.settings, ToUpper(account.password));
  record.securityLevel = std::to_string(account.level);
  record.ibmGraphics = "Yes";
  return record;
}

}  // namespace

std::string AccountNameFault(const std::string& name) {
  if (name.empty()) return "an empty name";
  bool control = false;
  // The unsigned type matters: as a signed char, a byte from 128 up would be negative and count as
  // below 32.
  for (unsigned char c : name) control = control || c < 32 || c == 127;
  if (name.size() > kNameLength || name.find_first_of("|\xA7") != std::string::npos || control ||
      IsReservedName(name))
    return "'" + name + "' cannot be a user's name (at most 19 characters, no '|' or control "
           "characters, not a device name)";
  return "";
}

int MakeAccount(const BoardFiles& board, const NewAccount& account) {
  if (FindListedUserAnyCase(board, account.name)) return 0;
  const UserRecord record = RecordFor(board, account);
  return AddUserRecord(board, record, record.userName + "/" + board.clock.TimeText());
}

}  // namespace tolvan
