#pragma once
// The network addresses of the data library, where the node's netmail reads them too.
#include "data/net_address.h"

namespace ftn {

using Address = tolvan::NetAddress;
using tolvan::FormatAddress;
using tolvan::ParseAddress;
using tolvan::SameNode;

}  // namespace ftn
