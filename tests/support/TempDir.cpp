/*
 * Makes a uniquely named folder under the system temporary folder and removes it with all it holds
 * when the TempDir is destroyed. Paths inside are built by appending relative names to the stored
 * path, which ends in "/". writeFile and readFile move raw bytes in binary mode.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the folder's real
    // name: the prefix, a dash and six characters.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("could not make a temporary folder " + pattern);
    // The trailing slash lets callers concatenate directly, as LuaTest does with tempDir + "res/".
    _path = pattern + "/";
}

TempDir::~TempDir()
{
    std::error_code error;
    // The error_code overload keeps the destructor from throwing; a failure is only reported.
    fs::remove_all(_path, error);
    if (error)
        std::fprintf(stderr, "TempDir: could not remove %s: %s\n", _path.c_str(), error.message().c_str());
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const
{
    const std::string full = _path + relative;
    writeFile(full, bytes);
    return full;
}

std::string TempDir::makeDirs(const std::string& relative) const
{
    fs::create_directories(_path + relative);
    // "a/b" gives "<path>a/b/", with the slash that write-style concatenation expects.
    return _path + relative + "/";
}

std::vector<std::string> TempDir::names() const
{
    std::vector<std::string> list;
    for (const auto& entry : fs::directory_iterator(_path))
        list.push_back(entry.path().filename().string());
    // Sorted because directory_iterator gives no fixed order.
    std::sort(list.begin(), list.end());
    return list;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    const fs::path parent = fs::path(path).parent_path();
    // Parent folders are made first so a write into a new subfolder succeeds; a bare name has no
    // parent.
    if (!parent.empty())
        fs::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open or a short write both throw.
    if (!out)
        throw std::runtime_error("could not write " + path);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
