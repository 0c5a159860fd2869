// Password hashes: Argon2id through libsodium, with the cost from system.cnf. A hash string
// starts "$argon2", which no upper-cased plain password of up to 22 characters can.
#include "data/password.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace tolvan {

namespace {

void StartSodium() {
  static const int started = sodium_init();
  if (started < 0) throw std::runtime_error("The password library cannot start");
}

}  // namespace

std::string HashPassword(const SystemSettings& settings, const std::string& upperCased) {
  StartSodium();
  const unsigned long long ops =
      std::max<unsigned long long>(settings.passwordOpsLimit, crypto_pwhash_argon2id_OPSLIMIT_MIN);
  const size_t memory =
      std::max<size_t>(settings.passwordMemLimitKb * 1024, crypto_pwhash_argon2id_MEMLIMIT_MIN);
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, upperCased.data(), upperCased.size(), ops, memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("Out of memory while hashing a password");
  return hash;
}

bool IsPasswordHash(const std::string& stored) {
  return stored.rfind("$argon2", 0) == 0;
}

// An empty stored password (a damaged record) never lets anybody in.
bool PasswordMatches(const std::string& stored, const std::string& typed) {
  if (stored.empty()) return false;
  if (!IsPasswordHash(stored)) return stored == typed;
  StartSodium();
  return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace tolvan
