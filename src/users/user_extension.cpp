// The user extension <n>.ext: last call date, the four transfer counters and the minutes
// left today. While a caller is on line it lives in node.ext and call.minutesLeft.
#include <string>

#include "os/files.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

constexpr const char* kNewFileDate = "01-01-1980";
// A new user's new-scan reference, which differs from the date the file is created with.
constexpr const char* kNewUserDate = "01-01-1992";

std::string Piece(const std::string& text, size_t from, size_t length) {
  return from < text.size() ? text.substr(from, length) : std::string();
}

void CreateExtension(Node& node, const std::string& path) {
  WriteFileAtomic(
      path, CrLfLines({kNewFileDate, "0", "0", "0", "0", NumberField(node.config.dailyMinutes)}));
  node.ext = UserExtension{};
  node.ext.lastCallDate = kNewUserDate;
  node.call.minutesLeft = node.config.dailyMinutes;
}

void ReadExtension(Node& node, const std::string& path) {
  LineReader reader(path);
  UserExtension& ext = node.ext;
  ext = UserExtension{};
  ext.lastCallDate = reader.Line();
  ext.uploadFiles = reader.Number();
  ext.downloadFiles = reader.Number();
  ext.uploadBytes = reader.Number();
  ext.downloadBytes = reader.Number();
  node.call.minutesLeft = RoundTo16(reader.Number());
  if (ext.lastCallDate != node.clock.DateText()) node.call.minutesLeft = node.config.dailyMinutes;
}

// The new-scan reference date and the counters' display texts.
void DeriveFields(UserExtension& ext) {
  const std::string& date = ext.lastCallDate;
  ext.scanMonth = Piece(date, 0, 2);
  ext.scanDay = Piece(date, 3, 2);
  ext.scanYear = date.size() >= 4 ? date.substr(date.size() - 4) : date;
  ext.scanMonthValue = ParseWholeNumber(ext.scanMonth);
  ext.scanDayValue = ParseWholeNumber(ext.scanDay);
  ext.scanYearValue = ParseWholeNumber(ext.scanYear);
  ext.uploadFilesText = SingleText(ext.uploadFiles);
  ext.downloadFilesText = SingleText(ext.downloadFiles);
  ext.uploadBytesText = SingleText(ext.uploadBytes);
  ext.downloadBytesText = SingleText(ext.downloadBytes);
}

}  // namespace

void LoadExtension(Node& node) {
  const std::string path = UserFilePath(node, node.call.userNumber, ".ext");
  if (FileExists(path))
    ReadExtension(node, path);
  else
    CreateExtension(node, path);
  DeriveFields(node.ext);
  node.call.timeLimitOn = true;
}

// Writes nothing until a caller with a user number is loaded: a call that ends during the
// new-user application leaves no files behind.
void SaveExtension(Node& node) {
  const UserRecord& user = node.user;
  const UserExtension& ext = node.ext;
  if (user.userName.empty() || user.cityState.empty() || user.password.empty() ||
      ext.lastCallDate.empty() || node.call.userNumber <= 0)
    return;
  WriteFileAtomic(UserFilePath(node, node.call.userNumber, ".ext"),
                  CrLfLines({ext.lastCallDate, SingleField(ext.uploadFiles),
                             SingleField(ext.downloadFiles), SingleField(ext.uploadBytes),
                             SingleField(ext.downloadBytes), NumberField(node.call.minutesLeft)}));
}

}  // namespace tolvan
