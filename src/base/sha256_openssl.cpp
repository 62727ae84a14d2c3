/*
 * Computes a SHA-256 digest with one OpenSSL call over all the bytes and gives it as 64
 * hexadecimal digits, throwing on failure.
 */
#include <openssl/evp.h>

#include "base/base_file.hpp"
#include "base/error.hpp"
#include "base/sha256_hex.hpp"

namespace dezamar {

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw Error("Falha ao calcular o SHA-256 do arquivo.");
  }
  return hex_text(digest, length);
}

}  // namespace dezamar
