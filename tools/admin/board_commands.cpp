/*
 * Prints the message bases, the file areas and the online nodes as tables on the stream it is
 * given. ListBases and ListAreas stop through Fail before any output when their main table cannot
 * be read, whereas a single row without an index or file list only shows "none". Stored names pass
 * through Shown and Column, because setw counts bytes and would misalign names that hold
 * multi-byte UTF-8 characters.
 */
#include "admin/board_commands.h"

#include <filesystem>
#include <iomanip>

#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "data/base_files.h"
#include "data/base_list.h"
#include "data/file_areas.h"
#include "data/file_list.h"
#include "data/node_status_files.h"

namespace admin {

void ListBases(AdminBoard& board, std::ostream& out) {
  tolvan::BoardFiles& files = board.Files();
  std::optional<std::vector<tolvan::MessageBase>> bases = tolvan::ReadBaseList(files);
  if (!bases) Fail("cannot read " + tolvan::BaseListPath(files));
  out << std::right << std::setw(4) << "#"
      << "  " << Column("Name", 30) << std::setw(5) << "Level" << std::setw(6) << "Max"
      << std::setw(10) << "Messages"
      << "  Files\n";
  for (const tolvan::MessageBase& base : *bases) {
    // When ReadIndex gives no count the row says "none", which keeps it apart from a base whose
    // count is 0.
    std::optional<int> count = tolvan::ReadIndex(tolvan::PathsFor(files, base).index);
    // A setw holds for the next item only, so each width is set again; the widths must match the
    // heading's 4, 30, 5, 6 and 10.
    out << std::right << std::setw(4) << tolvan::BaseNumberOf(base) << "  "
        << Column(Shown(base.baseName), 30) << std::setw(5) << tolvan::RequiredLevelOf(base)
        << std::setw(6) << tolvan::MaxMessagesOf(base) << std::setw(10)
        << (count ? std::to_string(*count) : "none") << "  msgs/" << base.fileStem << ".dat\n";
  }
}

void ListAreas(AdminBoard& board, std::ostream& out) {
  tolvan::BoardFiles& files = board.Files();
  std::optional<std::vector<tolvan::FileArea>> areas = tolvan::ReadAreaTable(files);
  if (!areas) Fail("cannot read " + files.WorkPath("areas.dat"));
  out << std::right << std::setw(4) << "#"
      << "  " << Column("Name", 30) << std::setw(5) << "Level" << std::setw(7) << "Files"
      << "  List, folder\n";
  for (const tolvan::FileArea& area : *areas) {
    std::optional<tolvan::FileList> list =
        tolvan::ReadFileList(files, tolvan::AreaListPath(files, area));
    out << std::right << std::setw(4) << area.number << "  " << Column(Shown(area.name), 30)
        << std::setw(5) << area.minLevel << std::setw(7)
        << (list ? std::to_string(list->records.size()) : "none") << "  data/" << area.listStem
        << ".dat, "
        << std::filesystem::path(tolvan::AreaDirectory(files, area)).lexically_normal().string()
        << "\n";
  }
}

void ListOnline(AdminBoard& board, std::ostream& out) {
  const std::vector<tolvan::NodeStatus> nodes = tolvan::ReadNodeStatusFiles(board.Files());
  // An empty board is a normal answer, not a failure: no heading is printed and the exit status
  // stays kDone.
  if (nodes.empty()) {
    out << "Nobody is online.\n";
    return;
  }
  out << std::right << std::setw(4) << "Node"
      << "  " << Column("User", 22) << Column("City, state", 26) << Column("Speed", 7) << "Port\n";
  for (const tolvan::NodeStatus& node : nodes)
    out << std::right << std::setw(4) << node.node << "  " << Column(Shown(node.userName), 22)
        << Column(Shown(node.cityState), 26) << Column(node.connectSpeed, 7) << node.portName
        << "\n";
}

}  // namespace admin
