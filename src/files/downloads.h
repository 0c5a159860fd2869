#pragma once
// Downloads: the file name entry, the search of the open areas, the batch queue of three and
// the protocol programs zmodem-d, ymodem-d and xmodem-d.
#include <optional>
#include <string>

#include "data/file_list.h"
#include "node/node.h"

namespace tolvan {

// Key D of the file menu and of the page prompt. Ends in the file menu prompt.
void StartDownload(Node& node);

struct FoundFile {
  FileRecord record;
  FileArea area;
};

// The first record named exactly `name` in the lists of the areas open to the caller; the
// search stops at a list that cannot be read. A name with a directory part is never found.
std::optional<FoundFile> FindFileInAreas(Node& node, const std::string& name);

// The file a record names, as a real path inside the area's directory; nothing when it is
// not there (offline) or would lead out of the directory.
std::optional<std::string> DownloadPath(Node& node, const FileArea& area, const std::string& name);

}  // namespace tolvan
