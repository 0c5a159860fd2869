#include <algorithm>

#include "io/local_screen.h"
#include "io/output.h"

namespace tolvan {

void PadToColumn(Node& node, int column) {
  // The cursor never passes column 80, so a larger target could never be reached.
  int blanks = std::min(column, ScreenModel::kCols) - node.screen().Column();
  if (blanks <= 0) return;
  bool noLineEnd = node.call.noLineEnd;
  node.call.noLineEnd = true;
  PrintPlain(node, std::string(blanks, ' '));
  node.call.noLineEnd = noLineEnd;
}

void EraseBack(Node& node) {
  SendToCaller(node, "\b");
  StepBackLocal(node);
}

void EraseLine(Node& node) {
  while (node.screen().Column() != 1) {
    SendToCaller(node, "\b \b");
    StepBackLocal(node);
  }
}

}  // namespace tolvan
