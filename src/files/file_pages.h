#pragma once
// Records shown as pages of 17 rows under a head, each page closed by its foot and the page
// prompt (Download, Upload, Quit, Enter for the next page).
#include <string>
#include <vector>

#include "data/file_list.h"
#include "node/node.h"

namespace tolvan {

// Shows records[from...] and the last foot. D, U and Q at a page prompt run their command and
// go to the file menu prompt (Enter{FileMenu}).
void ShowFilePages(Node& node, const std::string& title, const std::string& countText,
                   const std::vector<FileRecord>& records, size_t from);

}  // namespace tolvan
