#pragma once
// The BBS list: a directory of other boards that callers read and extend.
#include <string>

#include "node/node.h"

namespace tolvan {

// Place BbsList: A)dd R)ead N)etMail Q)uit.
void BbsList(Node& node);

// The pieces shared by reading and adding.
void ReadBbsList(Node& node);
void AddBbsEntry(Node& node);
// The table's frame lines, 77 columns wide.
std::string BbsTop();
std::string BbsHeading();
std::string BbsSeparator();
std::string BbsBottom();

}  // namespace tolvan
