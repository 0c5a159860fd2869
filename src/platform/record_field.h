#pragma once
// One field of a line-based record file (file lists, bulletins, the BBS list). A field is
// one line: a CR or LF inside it would start the next field, and a line that is only the
// 0xA7 mark would end the record.
#include <string>
#include <string_view>

namespace tolvan {

// CR and LF become blanks; 0xA7 becomes 0xF8, the stand-in messages use.
std::string RecordField(std::string_view text);

}  // namespace tolvan
