/*
 * Computes a script's SHA-1 once, when it is built, as the hex text EVALSHA takes.
 */
#include "platform/RedisScript.h"

#include <openssl/evp.h>

namespace harvina {

RedisScript::RedisScript(std::string source) : source_(std::move(source))
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(source_.data(), source_.size(), digest, &length, EVP_sha1(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    // Two hex digits a byte, high nibble first: 0xa5 gives "a5", so SHA-1's 20 bytes give 40
    // characters.
    for (unsigned int i = 0; i < length; ++i) {
        sha1_ += kHex[digest[i] >> 4];
        sha1_ += kHex[digest[i] & 0xf];
    }
}

} // namespace harvina
