// The digest through the system's own cryptography (CNG).

#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

#include <algorithm>

#include "base/base_file.hpp"
#include "base/error.hpp"
#include "base/sha256_hex.hpp"

namespace dezamar {

std::string sha256_hex(std::string_view bytes) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char digest[32];
  bool done = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0;
  done = done && BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  // The data goes in pieces that a ULONG can count.
  for (std::size_t at = 0; done && at < bytes.size();) {
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
    done = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + at)),
                          piece, 0) == 0;
    at += piece;
  }
  done = done && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!done) throw Error("Falha ao calcular o SHA-256 do arquivo.");
  return hex_text(digest, sizeof digest);
}

}  // namespace dezamar
