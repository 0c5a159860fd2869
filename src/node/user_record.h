#pragma once
// The caller's 15-line user record and the 6-line extension (files under user/).
#include <string>

namespace tolvan {

struct UserRecord {
  std::string userName;
  std::string realName;
  std::string phone;
  std::string screenSize;
  std::string computer;
  std::string address;
  std::string cityState;
  std::string zipCode;
  std::string occupation;
  std::string birthDate;
  std::string gotNumberFrom;
  std::string userNote;
  std::string password;  // "$argon2id$..." hash, or an old plain upper-case password
  std::string securityLevel;
  std::string ibmGraphics;
};

// The extension as it lives in the call: dates, transfer counters and minutes.
struct UserExtension {
  std::string lastCallDate;
  double uploadFiles = 0;
  double downloadFiles = 0;
  double uploadBytes = 0;
  double downloadBytes = 0;
  // Display texts of the four counters (number text, leading blank).
  std::string uploadFilesText, downloadFilesText, uploadBytesText, downloadBytesText;
  // The new-scan reference date split from lastCallDate.
  std::string scanMonth, scanDay, scanYear;
  int scanMonthValue = 0, scanDayValue = 0, scanYearValue = 0;
};

}  // namespace tolvan
