#pragma once
// Password fields hold a salted Argon2id hash of the upper-cased password; records from an
// older installation may still hold the plain text, accepted until the next save.
#include <string>

#include "config/settings.h"

namespace tolvan {

std::string HashPassword(const SystemSettings& settings, const std::string& upperCased);
bool PasswordMatches(const std::string& stored, const std::string& typed);
bool IsPasswordHash(const std::string& stored);

}  // namespace tolvan
