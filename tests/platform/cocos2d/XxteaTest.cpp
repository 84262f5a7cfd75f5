// The cipher of enciphered scripts.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "xxtea.h"

namespace {

// Known-answer and edge tests for the xxtea module. They cover the raw word cipher, then the byte
// format, which pads the data to whole 32-bit words and appends a length word before enciphering.
// bytes and fromHex turn the tables' strings into the unsigned byte buffers the API takes. encrypt
// and decrypt return a bool and write into an output vector, and the tests check both the result
// and what is left in that vector, including after rejected input.
const unsigned char* bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::vector<unsigned char> fromHex(const std::string& hex)
{
    // Reads two hex digits per byte. A trailing odd digit is dropped because the loop needs a full
    // pair, and a pair that is not hex makes std::stoul throw.
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Published XXTEA vectors, bytes read as little-endian words. The independent
// implementations named below reproduce them too.
TEST(Xxtea, PublishedVectors)
{
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"00000000000000000000000000000000", "0000000000000000", "ab043705808c5d57"},
        {"0102040810204080fffefcf8f0e0c080", "0000000000000000", "d1e78be2c746728a"},
        {"9e3779b99b9773e9b979379e6b695156", "ffffffffffffffff", "67ed0ea8e8973fc5"},
        {"0102040810204080fffefcf8f0e0c080", "fffefcf8f0e0c080", "8c3707c01c7fccc4"},
    };
    // Packs bytes little-endian: byte i goes into word i / 4 at bit 8 * (i % 4). For example,
    // bytes 01 02 04 08 become the word 0x08040201.
    const auto words = [](const char* hex) {
        const std::vector<unsigned char> b = fromHex(hex);
        std::vector<uint32_t> w(b.size() / 4);
        for (size_t i = 0; i < b.size(); ++i)
            w[i / 4] |= uint32_t(b[i]) << (8 * (i % 4));
        return w;
    };
    for (const auto& v : vectors) {
        const std::vector<uint32_t> k = words(v.key);
        const std::vector<uint32_t> plain = words(v.plain);
        std::vector<uint32_t> block = plain;
        // Enciphers in place and then deciphers the same buffer, so the second check is a round
        // trip back to the plaintext words.
        xxtea::encryptWords(block.data(), block.size(), k.data());
        EXPECT_EQ(block, words(v.cipher)) << "key " << v.key << ", plaintext " << v.plain;
        xxtea::decryptWords(block.data(), block.size(), k.data());
        EXPECT_EQ(block, plain) << "deciphering " << v.cipher;
    }
}

// The enciphered-file format, byte for byte: known answers made with two JavaScript
// XXTEA implementations from npm that agree on every one of them: xxtea-node 1.1.5,
// and the cipher of xxtea 0.2.3 (its encrypt without the base64 step it adds in front).
TEST(Xxtea, MatchesIndependentImplementations)
{
    const struct {
        std::string plain;
        std::string key;
        const char* cipher;
    } vectors[] = {
        {"Lua!", "mQ4vTz", "0e20799eb782064e"},
        {"print(\"hi\")", "mQ4vTz", "baccbc020c589d39c9fdd0d7077def15"},
        {"\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c", "0123456789abcdef",
         "eff244e2ab43fddcc073f63a75efa35cb52f3cbc"},
        {"local t = {} for i = 1, 10 do t[i] = i * i end return t[10]", "mQ4vTz",
         "404317ae316e9da7eb5e022ce61abc527730d87cffddf2a0bcd612733a275f71181fbf606d2d64a93205fa004049fc3bf79fdc87ba"
         "d387f9f2da6f1199c7b394"},
        {"x", "0123456789abcdefWXYZ", "284829adf0bd3f77"},
        {"ab", "k", "bf7593357d49f350"},
    };
    // The rows run the key from one byte to twenty and the text from one byte up, so short keys,
    // over-long keys and partial last words all occur.
    for (const auto& v : vectors) {
        std::vector<unsigned char> cipher;
        ASSERT_TRUE(xxtea::encrypt(bytes(v.plain), v.plain.size(), bytes(v.key), v.key.size(), &cipher));
        EXPECT_EQ(cipher, fromHex(v.cipher)) << "enciphering \"" << v.plain << "\" under \"" << v.key << "\"";
        const std::vector<unsigned char> known = fromHex(v.cipher);
        std::vector<unsigned char> plain;
        // Deciphers the stored answer rather than this run's output, so decryption is checked on
        // its own against the known bytes.
        ASSERT_TRUE(xxtea::decrypt(known.data(), known.size(), bytes(v.key), v.key.size(), &plain)) << v.cipher;
        EXPECT_EQ(std::string(plain.begin(), plain.end()), v.plain) << "deciphering " << v.cipher;
    }
}

// The length word must leave 0 to 3 bytes of padding in the words before it. Blocks
// enciphered raw (data words, then the given length word) by the implementations above.
TEST(Xxtea, TheStoredLengthMustFitTheData)
{
    const std::string key = "mQ4vTz";
    // With 16 data bytes the four data words can hold 13 to 16 real bytes: a length of 12 would
    // leave a whole padding word, and 17 runs past the data. The single word WXYZ likewise allows
    // 1 to 4. The cipher sizes show the layout: 20 bytes is four words plus the length word, and 8
    // is one word plus it.
    const struct {
        const char* data;
        uint32_t length;
        const char* cipher;
        bool accepted;
    } cases[] = {
        {"0123456789ABCDEF", 12, "9e83114c2c1e1a200c105390a27ae9360afa1406", false},
        {"0123456789ABCDEF", 13, "b83697d8c6d204c6613f246218471b4dd6fe8fe5", true},
        {"0123456789ABCDEF", 16, "53f06513451b25693e140f14c91d3e10ffec85ea", true},
        {"0123456789ABCDEF", 17, "065783fffa9a068ecbac50e54bad14d108d061f7", false},
        {"WXYZ", 0, "a15887ecc464fc88", false},
        {"WXYZ", 1, "9ea3fcfad6199f10", true},
        {"WXYZ", 4, "259ef4a163840803", true},
        {"WXYZ", 5, "00be823e29e97607", false},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> cipher = fromHex(c.cipher);
        // Prefilled so the test can see that decrypt replaces the vector on success and empties it
        // on rejection.
        std::vector<unsigned char> plain{1, 2, 3};
        EXPECT_EQ(xxtea::decrypt(cipher.data(), cipher.size(), bytes(key), key.size(), &plain), c.accepted)
            << "length word " << c.length << " after " << std::strlen(c.data) << " bytes";
        // An accepted block gives back the first length bytes of the data; for example, 13 gives
        // 0123456789ABC.
        const std::string expected = c.accepted ? std::string(c.data, c.length) : std::string();
        EXPECT_EQ(std::string(plain.begin(), plain.end()), expected) << "length word " << c.length;
    }
}

TEST(Xxtea, FormatKeepsTheLengthInTheLastWord)
{
    const std::string key = "mQ4vTz";
    // Lengths 0 to 69 hit every remainder mod 4 many times, empty input included. The byte values
    // i * 37 + 1 wrap modulo 256.
    for (size_t n = 0; n < 70; ++n) {
        std::string plain;
        for (size_t i = 0; i < n; ++i)
            plain += static_cast<char>(i * 37 + 1);
        std::vector<unsigned char> cipher;
        ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), bytes(key), key.size(), &cipher));
        // Whole words rounded up plus one length word: n = 0 gives 4 bytes and n = 5 gives (8 / 4
        // + 1) * 4 = 12.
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
    // The literal with zero bytes is passed with an explicit length of 6, since a C string length
    // would stop at the first zero.
    ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), reinterpret_cast<const unsigned char*>("abc\0\0\0"), 6, &b));
    EXPECT_EQ(a, b) << "a short key is padded with zero bytes";
    const std::string longKey = "0123456789abcdefEXTRA";
    ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), bytes(longKey), longKey.size(), &c));
    // Passing all 21 key bytes and passing only the first 16 must give the same cipher.
    ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), bytes(longKey), 16, &d));
    EXPECT_EQ(c, d) << "only the first 16 key bytes count";
}

TEST(Xxtea, DamagedDataIsRejectedNotRead)
{
    const std::string key = "mQ4vTz";
    const std::string plain(100, 'q');
    std::vector<unsigned char> cipher;
    ASSERT_TRUE(xxtea::encrypt(bytes(plain), plain.size(), bytes(key), key.size(), &cipher));
    std::vector<unsigned char> out{1, 2, 3};
    // A wrong key must be detected, not turned into garbage plaintext, and the prefilled output
    // must end up empty.
    EXPECT_FALSE(xxtea::decrypt(cipher.data(), cipher.size(), bytes("wrong!"), 6, &out)) << "another key";
    EXPECT_TRUE(out.empty()) << "a failed decipher leaves no output";
    // The 100 bytes encipher to (103 / 4 + 1) * 4 = 104 bytes. Cutting 1 to 12 of them gives both
    // lengths that are not whole words and whole-word lengths one to three words short, and every
    // one must be refused.
    for (size_t cut = 1; cut <= 12; ++cut) {
        // A copy of exactly the shorter length, so a sanitizer sees any read past it.
        std::vector<unsigned char> shorter(cipher.begin(), cipher.end() - static_cast<long>(cut));
        EXPECT_FALSE(xxtea::decrypt(shorter.data(), shorter.size(), bytes(key), key.size(), &out))
            << "truncated by " << cut;
    }
    // Passes a valid pointer with length zero, so the size alone must make decrypt refuse.
    EXPECT_FALSE(xxtea::decrypt(cipher.data(), 0, bytes(key), key.size(), &out)) << "no data";
    std::vector<unsigned char> flipped = cipher;
    // Flips one bit of the last ciphertext byte; deciphering must notice the change instead of
    // returning altered plaintext.
    flipped.back() ^= 0x40;
    EXPECT_FALSE(xxtea::decrypt(flipped.data(), flipped.size(), bytes(key), key.size(), &out)) << "a damaged word";
}

}  // namespace
