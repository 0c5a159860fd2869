#pragma once
// The node's line as the node uses it: the port, its charset translation and the output
// gathered for it, each in front of the one before.
#include "lines/charset_line.h"
#include "lines/gathering_line.h"
#include "lines/port_line.h"

namespace tolvan {

struct NodeLine {
  PortLine port;
  CharsetLine charset{port};
  GatheringLine gathered{charset};
};

}  // namespace tolvan
