// The cipher of enciphered scripts.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "xxtea.h"

namespace {

// Views the string's bytes as unsigned without copying them, so the pointer is valid only while
// the string lives.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(Xxtea, MatchesTheReferenceVector)
{
    // XXTEA of two zero words under the all-zero key.
    uint32_t v[2] = {0, 0};
    const uint32_t k[4] = {0, 0, 0, 0};
    // Enciphers the two words in place. The decryptWords call below, with the same key, must
    // restore the input.
    xxtea::encryptWords(v, 2, k);
    EXPECT_EQ(v[0], 0x053704abu);
    EXPECT_EQ(v[1], 0x575d8c80u);
    xxtea::decryptWords(v, 2, k);
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], 0u);
}

TEST(Xxtea, FormatKeepsTheLengthInTheLastWord)
{
    const std::string key = "mQ4vTz";
    // Lengths 0 to 69 go through every remainder modulo 4 many times, so partial final words and
    // the empty input are all covered.
    for (size_t n = 0; n < 70; ++n) {
        std::string plain;
        for (size_t i = 0; i < n; ++i)
            plain += static_cast<char>(i * 37 + 1);
        std::vector<unsigned char> cipher;
        ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), bytes(key), key.size(), &cipher));
        // Data is rounded up to whole 4-byte words, and one length word is added. For n = 5 that
        // is (5+3)/4 = 2 words plus 1, so 12 bytes; for n = 0 it is 4 bytes.
        EXPECT_EQ(cipher.size(), ((n + 3) / 4 + 1) * 4) << "whole words plus the length word, for " << n;
        std::vector<unsigned char> back;
        ASSERT_TRUE(xxtea::decrypt(cipher.data(), cipher.size(), bytes(key), key.size(), &back)) << n;
        EXPECT_EQ(std::string(back.begin(), back.end()), plain) << "round trip of " << n << " bytes";
    }
}

TEST(Xxtea, KeyIsZeroPaddedAndCutTo16Bytes)
{
    const std::string plain = "some script text";
    std::vector<unsigned char> a, b, c, d;
    ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), bytes("abc"), 3, &a));
    // The literal holds embedded NUL bytes, and the explicit length 6 makes them part of the key.
    ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), reinterpret_cast<const unsigned char*>("abc\0\0\0"), 6, &b));
    EXPECT_EQ(a, b) << "a short key is padded with zero bytes";
    const std::string longKey = "0123456789abcdefEXTRA";
    ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), bytes(longKey), longKey.size(), &c));
    ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), bytes(longKey), 16, &d));
    EXPECT_EQ(c, d) << "only the first 16 key bytes count";
}

TEST(Xxtea, DamagedDataIsRejectedNotRead)
{
    const std::string key = "mQ4vTz";
    const std::string plain(100, 'q');
    std::vector<unsigned char> cipher;
    ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), bytes(key), key.size(), &cipher));
    // The output is filled beforehand, so the check below shows that a failed decrypt clears it
    // and does not merely leave it alone.
    std::vector<unsigned char> out{1, 2, 3};
    EXPECT_FALSE(xxtea::decrypt(cipher.data(), cipher.size(), bytes("wrong!"), 6, &out)) << "another key";
    EXPECT_TRUE(out.empty()) << "a failed decipher leaves no output";
    // Cuts of 1 to 12 bytes take off part of a word as well as whole words (4, 8 and 12), and each
    // must be rejected.
    for (size_t cut = 1; cut <= 12; ++cut) {
        // A copy of exactly the shorter length, so a sanitizer sees any read past it.
        std::vector<unsigned char> shorter(cipher.begin(), cipher.end() - static_cast<long>(cut));
        EXPECT_FALSE(xxtea::decrypt(shorter.data(), shorter.size(), bytes(key), key.size(), &out))
            << "truncated by " << cut;
    }
    EXPECT_FALSE(xxtea::decrypt(cipher.data(), 0, bytes(key), key.size(), &out)) << "no data";
    std::vector<unsigned char> flipped = cipher;
    // One bit of the final byte is flipped, and the result must fail to decipher rather than
    // return altered text.
    flipped.back() ^= 0x40;
    EXPECT_FALSE(xxtea::decrypt(flipped.data(), flipped.size(), bytes(key), key.size(), &out)) << "a damaged word";
}

}  // namespace
