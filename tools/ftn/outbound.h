#pragma once
// binkd's outbound: a packet is handed over by a line "^<path>" in the uplink's .flo file
// (binkd sends the file, then deletes it). The .flo is changed only under the uplink's .bsy
// flag, the busy mark binkd itself honours.
#include <string>

#include "ftn/address.h"

namespace ftn {

// <outbound>/NNNNnnnn.flo for a node of our zone; outbound.zzz/ for another zone;
// NNNNnnnn.pnt/0000pppp.flo for a point.
std::string FloPath(const std::string& outbound, int ourZone, const Address& to);

// Appends "^<packetPath>" to the .flo. Throws std::runtime_error when binkd keeps the
// uplink busy for longer than a few seconds, or the outbound cannot be written.
void QueueForUplink(const std::string& floPath, const std::string& packetPath);

// Leaves the empty .ilo flag beside the .flo: binkd's next rescan calls the uplink even with
// nothing to send, and takes what the uplink holds for us.
void RequestPoll(const std::string& floPath);

}  // namespace ftn
