// XXTEA in the engine's enciphered-script format: the key is zero-padded (or cut)
// to 16 bytes, data and key are read as little-endian 32-bit words, and the
// plaintext length travels in the last word of the ciphertext.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xxtea {

// Enciphers `len` bytes; false only when the data is too long for the length word.
bool encrypt(const unsigned char* data, size_t len, const unsigned char* key, size_t keyLen,
             std::vector<unsigned char>* out);

// Deciphers a ciphertext made by encrypt. False, with `out` emptied, when the data
// is not a whole number of words or its length word does not fit the data — which is
// what truncated or damaged data, or a wrong key, give. Never reads past `data + len`.
bool decrypt(const unsigned char* data, size_t len, const unsigned char* key, size_t keyLen,
             std::vector<unsigned char>* out);

// The cipher itself over `n` words in place (n >= 2; one word is left as it is).
void encryptWords(uint32_t* v, size_t n, const uint32_t k[4]);
void decryptWords(uint32_t* v, size_t n, const uint32_t k[4]);

}  // namespace xxtea
