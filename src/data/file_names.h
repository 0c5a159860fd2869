#pragma once
// The names a file may be listed under: a DOS 8.3 name of at most 12 characters, as callers
// type them at an upload, and one name once on the whole board.
#include <optional>
#include <string>
#include <string_view>

#include "config/board_files.h"

namespace tolvan {

// Whether a file name (any letter case, with or without an extension) names a DOS device:
// CON, AUX, PRN, NUL, CLOCK$, COM1, LPT1 (and the like) or a five-letter Gate name, so that
// NUL.TXT is one as much as NUL. The one rule for every name a file is kept under.
bool IsDeviceFileName(std::string_view name);

// One to eight name characters, optionally a dot and one to three more: letters, digits and
// the marks DOS allowed; no device name (IsDeviceFileName).
bool IsListableFileName(std::string_view name);

// The number of the first area whose list holds `name` (letter case ignored), every area
// whatever its level.
std::optional<int> AreaListing(BoardFiles& node, const std::string& name);

}  // namespace tolvan
