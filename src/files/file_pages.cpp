/*
 * Draws a list of file records as a boxed table, one screen at a time. ShowFilePages prints a
 * head, then rows until the cursor passes the last row, then the foot and the prompt, and starts
 * again with a new head. The totals run on through the whole listing. The prompt returns just for
 * the next page; its other commands leave by throwing Enter, which drops the rest of the list.
 */
#include "files/file_pages.h"

#include "files/downloads.h"
#include "files/uploads.h"
#include "io/input.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

// The head fills rows 1 to 4 (title, border, column names, border), so records take rows 5 to 21,
// which makes 17. After the last of them the cursor is on row 22 and the page is full.
constexpr int kLastRow = 21;

// Not reset between pages: after two full pages the foot shows 34 files, not 17.
struct Totals {
  int64_t files = 0;
  int64_t bytes = 0;
};

void PageHead(Node& node, const std::string& title, const std::string& countText) {
  CallState& call = node.call;
  call.noLineEnd = true;
  PrintCoded(node, "\f");
  SetColour(node, "34");
  PrintPlain(node, " [");
  SetColour(node, "36");
  PrintCoded(node, title);
  SetColour(node, "34");
  PrintPlain(node, "]  ");
  PrintPlain(node, "[");
  SetColour(node, "37");
  PrintPlain(node, countText + " Files");
  SetColour(node, "34");
  call.noLineEnd = false;
  PrintPlain(node, " ]");
  SetColour(node, "37");
  // The widths 12, 8 and 53 with four borders make 77 columns. Row's column numbers depend on
  // them, so change both together.
  PrintCoded(node, "\xDA" + std::string(12, '\xC4') + "\xC2" + std::string(8, '\xC4') + "\xC2" +
                       std::string(53, '\xC4') + "\xBF");
  PrintCoded(node, "\xB3 FileName   \xB3 Size   \xB3 Description" + std::string(41, ' ') + "\xB3");
  PrintCoded(node, "\xC3" + std::string(12, '\xC4') + "\xC5" + std::string(8, '\xC4') + "\xC5" +
                       std::string(53, '\xC4') + "\xB4");
}

void Row(Node& node, const FileRecord& record) {
  CallState& call = node.call;
  call.noLineEnd = true;
  SetColour(node, "37");
  PrintCoded(node, "\xB3");
  SetColour(node, "36");
  PrintPlain(node, record.fileName);
  // The left border and 12 characters of name fill columns 1 to 13, which puts the next border in
  // column 14.
  PadToColumn(node, 14);
  SetColour(node, "37");
  PrintCoded(node, "\xB3");
  SetColour(node, "35");
  PrintPlain(node, record.size);
  PadToColumn(node, 22);
  SetColour(node, "37");
  // The leading space takes column 22 and the border column 23, so the description starts in
  // column 25. With 51 characters it ends in column 75, one blank short of the right border.
  PrintCoded(node, " \xB3 ");
  SetColour(node, "32");
  PrintCoded(node, record.description);
  call.noLineEnd = false;
  MoveCursor(node, node.screen().Row(), 77);
  // Without ANSI the border column is reached by padding instead of a cursor move.
  if (!call.ansi) PadToColumn(node, 77);
  SetColour(node, "37");
  PrintCoded(node, "\xB3");
}

void PageFoot(Node& node, const Totals& totals) {
  CallState& call = node.call;
  call.noLineEnd = false;
  PrintCoded(node, "\xC0" + std::string(12, '\xC4') + "\xC1" + std::string(8, '\xC4') + "\xC1" +
                       std::string(53, '\xC4') + "\xD9");
  call.noLineEnd = true;
  SetColour(node, "34");
  PrintPlain(node, " Listed Files \xAF");
  SetColour(node, "32");
  PrintPlain(node, NumberText(totals.files));
  SetColour(node, "34");
  PrintPlain(node, "  Listed Bytes \xAF");
  SetColour(node, "32");
  call.noLineEnd = false;
  PrintPlain(node, NumberText(totals.bytes));
}

// Returns when the caller asked for the next page.
void PagePrompt(Node& node) {
  CallState& call = node.call;
  for (;;) {
    call.noLineEnd = true;
    SetColour(node, "34");
    PrintCoded(node,
               "[|6D|7]ownload  |7[|6U|7]pload  |7[|6A|7]dd To Batch  |7[|6Q|7]uit To Menu  "
               "|7[|6ENTER|7] : ");
    SetColour(node, "36");
    ReadKey(node);
    SetColour(node, "37");
    const std::string& key = call.lastKey;
    if (key == "D" || key == "d") {
      PrintPlain(node, "Download");
      StartDownload(node);
      // Thrown even though the command has returned: the listing is given up and the caller lands
      // at the file menu prompt.
      throw Enter{Place::FileMenu};
    }
    if (key == "U" || key == "u") {
      PrintPlain(node, "Upload");
      StartUpload(node);
      throw Enter{Place::FileMenu};
    }
    if (key == "Q" || key == "q") {
      PrintPlain(node, "Quit");
      LineEnd(node);
      throw Enter{Place::FileMenu};
    }
    if (key == "\r") {
      PrintPlain(node, "Next Page");
      return;
    }
    call.noLineEnd = false;
    LineEnd(node);
  }
}

}  // namespace

// When `from` is at or past the end, the result is a head and a foot with zero totals.
void ShowFilePages(Node& node, const std::string& title, const std::string& countText,
                   const std::vector<FileRecord>& records, size_t from) {
  Totals totals;
  PageHead(node, title, countText);
  for (size_t i = from; i < records.size(); ++i) {
    Row(node, records[i]);
    // Counted before the page check, so the foot includes the row just drawn.
    ++totals.files;
    totals.bytes += RecordSize(records[i]);
    if (node.screen().Row() > kLastRow) {
      PageFoot(node, totals);
      PagePrompt(node);
      PageHead(node, title, countText);
    }
  }
  PageFoot(node, totals);
  node.call.noLineEnd = false;
}

}  // namespace tolvan
