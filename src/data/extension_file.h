#pragma once
// The user extension user/<n>.ext as a file: the last call date, the four transfer counters
// and the minutes left. The node keeps it in the call while the caller is on line and writes
// it back at the end; this is the form the board's programs read and change it in.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/board_files.h"

namespace tolvan {

struct ExtensionFile {
  std::string lastCallDate;  // mm-dd-yyyy
  double uploadFiles = 0;
  double downloadFiles = 0;
  double uploadBytes = 0;
  double downloadBytes = 0;
  int minutesLeft = 0;
};

// Nothing when the file is missing or short.
std::optional<ExtensionFile> ReadExtensionFile(const BoardFiles& node, int userNumber);
// The six lines in the board's number forms.
std::string ExtensionBytes(const ExtensionFile& ext);

// Reads the extension under the lock the node saves it with, lets `change` edit it and
// rewrites it whole. A missing extension is created as at the account's first log-on.
void ChangeExtensionFile(const BoardFiles& node, int userNumber,
                         const std::function<void(ExtensionFile&)>& change);

// One more upload of `bytes` credited to the account, under the lock the node saves the
// extension with. A missing extension is created as at the account's first log-on.
void CreditUploadTo(const BoardFiles& node, int userNumber, int64_t bytes);

}  // namespace tolvan
