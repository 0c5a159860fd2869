#pragma once
// ftn.cnf, read by the data library, where the node reads it too for its callers' netmail.
#include "data/ftn_config.h"
#include "ftn/address.h"

namespace ftn {

using tolvan::AreaLink;
using tolvan::ConfigResult;
using tolvan::FtnConfig;
using tolvan::ParseFtnConfig;
using tolvan::Uplink;

}  // namespace ftn
