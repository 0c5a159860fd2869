// The "Your Status" box: during the log-on after the system statistics, and the main menu's Y.
#include <string>

#include "io/input.h"
#include "io/output.h"
#include "menu/main_menu.h"

namespace tolvan {

namespace {

constexpr int kBoxWidth = 79;

struct StatusItem {
  int row;
  int column;
  const char* label;
  int valueColumn;
  std::string value;
};

// Blanks rows 1 to 7, where the log-on still has the statistics banner, and leaves the cursor at
// the top for DrawFrame. The 79 blanks and the erase sequence belong to one line, so noLineEnd
// stays on until both are out.
void BlankBoxArea(Node& node) {
  MoveCursor(node, 1, 1);
  const std::string blanks(kBoxWidth, ' ');
  const char* clearEnd = node.call.tvx ? "\x02\x02" : "\x1b[K";
  for (int i = 0; i < 7; ++i) {
    node.call.noLineEnd = true;
    PrintPlain(node, blanks);
    SendToCaller(node, clearEnd);
    node.call.noLineEnd = false;
    LineEnd(node);
  }
  MoveCursor(node, 1, 1);
}

void DrawFrame(Node& node) {
  SetColour(node, "34");
  const std::string side(32, '\xc4');
  PrintCoded(node, "\xda" + side + " |6Your Status|7 " + side + "\xbf");
  // After the right bar the line ends, which puts the cursor at the start of the next row, so the
  // left bar needs no move of its own.
  for (int row = 2; row <= 6; ++row) {
    node.call.noLineEnd = true;
    PrintCoded(node, "\xf0");
    MoveCursor(node, row, kBoxWidth);
    node.call.noLineEnd = false;
    PrintCoded(node, "\xf0");
  }
  PrintCoded(node, "\xc0" + std::string(kBoxWidth - 2, '\xc4') + "\xd9");
}

void ShowAnsiBox(Node& node) {
  const UserRecord& u = node.user;
  const UserExtension& e = node.ext;
  BlankBoxArea(node);
  DrawFrame(node);
  // The byte counters carry their sign place, so they start a column early.
  const StatusItem items[] = {
      {2, 3, "Your User Name :", 20, u.userName},
      {3, 3, "Your Real Name :", 20, u.realName},
      {4, 3, "City And State :", 20, u.cityState},
      {5, 3, "Computer Type  :", 20, u.computer},
      {6, 3, "User Birth Date:", 20, u.birthDate},
      {2, 49, "Your Sec Level:", 65, u.securityLevel},
      {3, 49, "Upload Kb     :", 64, e.uploadBytesText},
      {4, 49, "Download Kb   :", 64, e.downloadBytesText},
      {5, 49, "Phone Number  :", 65, u.phone},
      {6, 49, "IBM Graphics  :", 65, u.ibmGraphics},
  };
  node.call.noLineEnd = true;
  for (const StatusItem& item : items) {
    SetColour(node, "36");
    MoveCursor(node, item.row, item.column);
    PrintPlain(node, item.label);
    SetColour(node, "33");
    MoveCursor(node, item.row, item.valueColumn);
    PrintPlain(node, item.value);
  }
  node.call.noLineEnd = false;
  // Row 8 is the first below the box's seven.
  MoveCursor(node, 8, 1);
}

// The labels are padded to 14 columns so that the values line up; the pairs point at the strings
// in node.user, which outlive the list.
void ShowPlainList(Node& node) {
  const UserRecord& u = node.user;
  const std::pair<const char*, const std::string*> lines[] = {
      {"  [User Name] ", &u.userName},      {"  [Real Name] ", &u.realName},
      {" [Your Phone] ", &u.phone},         {"    [Address] ", &u.address},
      {" [City/State] ", &u.cityState},     {"   [Zip Code] ", &u.zipCode},
      {" [Occupation] ", &u.occupation},    {" [User Birth] ", &u.birthDate},
      {"   [Computer] ", &u.computer},      {" [IBM Grafix] ", &u.ibmGraphics},
      {"[Screen Size] ", &u.screenSize},    {"  [User Note] ", &u.userNote},
      {" [Got Number] ", &u.gotNumberFrom}, {"  [Sec Level] ", &u.securityLevel},
  };
  for (const auto& [label, value] : lines) PrintPlain(node, std::string(label) + *value);
  LineEnd(node);
  LineEnd(node);
}

// Uses the spot where the ANSI statistics screen had its own prompt. With ANSI just 13 columns
// there are blanked, so the rest of the row survives; otherwise the line is erased.
void HitAKey(Node& node) {
  MoveCursor(node, 13, 50);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5[|6Hit A Key|5]");
  node.call.noLineEnd = false;
  ReadKey(node);
  if (node.call.ansi) {
    MoveCursor(node, 13, 50);
    node.call.noLineEnd = true;
    PrintPlain(node, std::string(13, ' '));
    node.call.noLineEnd = false;
  } else {
    EraseLine(node);
  }
}

}  // namespace

// The pause comes before the screen is cleared, so the caller can read what was there. At log-on
// SystemStats clears the screen and waits for its own key, then the ANSI box covers the top seven
// rows while the table below remains. From the main menu there is no key to wait for after the
// box.
void ShowYourStatus(Node& node, bool fromMainMenu) {
  node.WriteLog("[=] [" + node.user.userName + "] Successfully Logged In [=]");
  EraseLine(node);
  PausePrompt(node);
  if (fromMainMenu)
    ClearScreen(node);
  else
    SystemStats(node, false);
  if (node.call.ansi)
    ShowAnsiBox(node);
  else
    ShowPlainList(node);
  if (!fromMainMenu) HitAKey(node);
}

}  // namespace tolvan
