#pragma once
// The sysop's configuration files as the web page may change them: only when they belong
// to the account it runs as. The Debian package gives the .cnf files to root, so that the
// nodes (and the callers' doors) can read them but not change them; the page keeps that.
#include <string>

namespace webadmin {

// Throws admin::AdminError unless `path` is missing or belongs to this program's account.
void RefuseIfNotOurs(const std::string& path, const std::string& shown);
// True when it may be written (as above), for the page to say so before the sysop types.
bool Ours(const std::string& path);
// Replaces the file whole under its lock, keeping its mode.
void ReplaceConfigFile(const std::string& path, const std::string& contents);

}  // namespace webadmin
