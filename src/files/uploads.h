#pragma once
// Uploads into the current area through zmodem-u, ymodem-u and xmodem-u, the archive
// testers, the new list record, and the resident files pass.
#include <string>

#include "node/node.h"

namespace tolvan {

// Key U of the file menu and of the page prompt. Ends in the file menu prompt.
void StartUpload(Node& node);
// Describes the files of the current area's directory that have no record yet (after a
// batch upload, and key * for the sysop).
void AddResidentFiles(Node& node);

// How an upload name is taken: refused quietly, a device name that ends the call (with or
// without the log line), or a name to use.
enum class UploadName { Refused, Console, Device, Usable };
UploadName ClassifyUploadName(const std::string& name);

}  // namespace tolvan
