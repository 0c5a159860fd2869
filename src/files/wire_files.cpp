#include "files/wire_files.h"

namespace tolvan {

void WireFiles(Node& node) { (void)node; }

}  // namespace tolvan
