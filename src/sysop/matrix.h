#pragma once
// The matrix: the optional front door before the log-on (matrixLogon "Yes"). An anonymous
// caller goes on to the board, runs the second system, pages the sysop, leaves a note for
// the sysop, or hangs up.
#include "node/node.h"

namespace tolvan {

// Place Matrix. Entered again while inMatrix is set (after a page or a note) it goes
// straight back to its prompt.
void Matrix(Node& node);

}  // namespace tolvan
