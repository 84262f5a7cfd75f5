// encipher_scripts [--key K --sign S] IN OUT
// Writes IN to OUT enciphered for the engine's script loader: the sign bytes,
// then the file's bytes under XXTEA with the key. Without --key and --sign the
// build's configured key and sign are used. The key is never printed.
#include <cstdio>
#include <string>
#include <vector>

#include "ArgumentParsing.h"
#include "xxtea.h"

namespace {

// Prints the synopsis and returns 2, the same status main uses for an empty key or sign; read,
// encipher and write failures return 1 instead.
int usage()
{
    std::fprintf(stderr, "usage: encipher_scripts [--key KEY --sign SIGN] IN OUT\n");
    return 2;
}

// Appends the whole file to out in 64 KiB chunks; false on open failure or a read error, possibly
// after some bytes were already appended.
bool readFile(const char* path, std::vector<unsigned char>* out)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out->insert(out->end(), buffer, buffer + n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool writeFile(const char* path, const std::string& sign, const std::vector<unsigned char>& data)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    // The sign is written before the data; short-circuiting skips the data when the sign write
    // comes up short.
    bool ok = std::fwrite(sign.data(), 1, sign.size(), file) == sign.size() &&
              std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // The file is closed on every path, and a failing close (for example an unflushed buffer)
    // still makes the write fail.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    enum OptionCode { kKey = kFirstLongOptionCode, kSign };
    const option options[] = {
        {"key", required_argument, nullptr, kKey},
        {"sign", required_argument, nullptr, kSign},
        {nullptr, 0, nullptr, 0},
    };
    std::string key = LANTERNFALL_SCRIPT_KEY;
    std::string sign = LANTERNFALL_SCRIPT_SIGN;
    // Any code other than kKey is taken as the sign; a later repeat of an option overwrites the
    // earlier value.
    const bool taken = parseOptions("encipher_scripts", argc, argv, "", options, [&](int code, const char* value) {
        if (code == kKey)
            key = value;
        else
            sign = value;
        return true;
    });
    if (!taken || argc - optind != 2)
        return usage();
    const char* const in = argv[optind];
    const char* const out = argv[optind + 1];
    // Checked after parsing, so an empty option value and an empty build default are both
    // rejected.
    if (key.empty() || sign.empty()) {
        std::fprintf(stderr, "encipher_scripts: the key and the sign must not be empty\n");
        return 2;
    }

    std::vector<unsigned char> plain;
    if (!readFile(in, &plain)) {
        std::fprintf(stderr, "encipher_scripts: cannot read %s\n", in);
        return 1;
    }
    std::vector<unsigned char> enciphered;
    // The key is passed with its byte length, not as a terminated string.
    if (!xxtea::encrypt(plain.data(), plain.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                        &enciphered)) {
        std::fprintf(stderr, "encipher_scripts: %s is too large\n", in);
        return 1;
    }
    if (!writeFile(out, sign, enciphered)) {
        std::fprintf(stderr, "encipher_scripts: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
