/*
 * Enciphers byte strings with XXTEA. encrypt packs the bytes into little-endian 32-bit words,
 * appends the byte count as one more word, and runs encryptWords over all the words with the four
 * key words from keyWords. It then unpacks the words back into bytes. decrypt repacks the bytes,
 * runs decryptWords, and checks the recovered count against the ciphertext's size before copying
 * that many bytes out. The word functions work in place and leave arrays shorter than two words as
 * they are.
 */
#include "xxtea.h"

#include <cstring>

namespace xxtea {

namespace {

// Added to sum once per round by encryptWords and taken away once per round by decryptWords.
constexpr uint32_t kDelta = 0x9E3779B9u;

inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const uint32_t k[4])
{
    // Mixes the neighbours y and z with the round sum and one key word, picked by p's low two bits
    // xored with e.
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void keyWords(const unsigned char* key, size_t keyLen, uint32_t k[4])
{
    // Key bytes past 16 are ignored, and a shorter key leaves the rest of the 16 bytes at zero.
    unsigned char padded[16] = {0};
    if (key != nullptr)
        std::memcpy(padded, key, keyLen < 16 ? keyLen : 16);
    for (int i = 0; i < 4; ++i)
        k[i] = uint32_t(padded[4 * i]) | uint32_t(padded[4 * i + 1]) << 8 | uint32_t(padded[4 * i + 2]) << 16 |
               uint32_t(padded[4 * i + 3]) << 24;
}

}  // namespace

void encryptWords(uint32_t* v, size_t n, const uint32_t k[4])
{
    if (n < 2)
        return;
    uint32_t z = v[n - 1], y, sum = 0;
    // The round count falls as the array grows: n=2 gives 32 rounds, n=3 gives 23, and n of 53 or
    // more gives 6.
    for (size_t q = 6 + 52 / n; q > 0; --q) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p;
        // Each word is changed using its left neighbour z, already changed this round, and its
        // right neighbour y, not yet changed; p ends at n-1 for the last word.
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    }
}

void decryptWords(uint32_t* v, size_t n, const uint32_t k[4])
{
    if (n < 2)
        return;
    const size_t rounds = 6 + 52 / n;
    // Starts from the sum that encryption ended with (mod 2^32) and lowers it after each round, so
    // each round sees the same sum and e as its encrypting counterpart.
    uint32_t z, y = v[0], sum = static_cast<uint32_t>(rounds * kDelta);
    for (size_t q = rounds; q > 0; --q) {
        const uint32_t e = (sum >> 2) & 3;
        size_t p;
        // Walks from the last word down to undo encryptWords's steps in reverse; p ends at 0 for
        // word 0.
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

bool encrypt(const unsigned char* data, size_t len, const unsigned char* key, size_t keyLen,
             std::vector<unsigned char>* out)
{
    out->clear();
    // The byte count has to fit the single 32-bit length word.
    if (len > 0xFFFFFFFFu - 8)
        return false;
    // For example, len 5 gives 2 data words plus the length word: 3 words, 12 bytes out.
    const size_t dataWords = (len + 3) / 4;
    std::vector<uint32_t> v(dataWords + 1, 0);
    // Byte i goes into word i/4 at bit 8*(i%4); the unused high bytes of the last data word stay
    // 0.
    for (size_t i = 0; i < len; ++i)
        v[i >> 2] |= uint32_t(data[i]) << ((i & 3) * 8);
    v[dataWords] = static_cast<uint32_t>(len);

    uint32_t k[4];
    keyWords(key, keyLen, k);
    encryptWords(v.data(), v.size(), k);

    out->resize(v.size() * 4);
    for (size_t i = 0; i < out->size(); ++i)
        (*out)[i] = static_cast<unsigned char>(v[i >> 2] >> ((i & 3) * 8));
    return true;
}

bool decrypt(const unsigned char* data, size_t len, const unsigned char* key, size_t keyLen,
             std::vector<unsigned char>* out)
{
    out->clear();
    // Only whole words can be deciphered.
    if (len == 0 || len % 4 != 0)
        return false;
    const size_t n = len / 4;
    std::vector<uint32_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint32_t(data[4 * i]) | uint32_t(data[4 * i + 1]) << 8 | uint32_t(data[4 * i + 2]) << 16 |
               uint32_t(data[4 * i + 3]) << 24;

    uint32_t k[4];
    keyWords(key, keyLen, k);
    // A one-word input is left as it is, so it is accepted only when that word is 0 (room is 0).
    decryptWords(v.data(), n, k);

    // The plaintext fills all words but the last, leaving at most 3 bytes of padding.
    const uint64_t plainLen = v[n - 1];
    const uint64_t room = uint64_t(n - 1) * 4;
    // With n=3, room is 8 and only lengths 5 to 8 pass; 4 or less would have needed fewer words.
    // The 64-bit sum cannot overflow.
    if (plainLen > room || plainLen + 3 < room)
        return false;
    out->resize(static_cast<size_t>(plainLen));
    for (size_t i = 0; i < out->size(); ++i)
        (*out)[i] = static_cast<unsigned char>(v[i >> 2] >> ((i & 3) * 8));
    return true;
}

}  // namespace xxtea
