// Scratch folders and files for tests: a folder of the test's own under the
// system's temporary folder, removed with everything in it when it goes away, so
// no removal ever reaches a path outside it.
#pragma once

#include <string>
#include <vector>

class TempDir {
public:
    // A fresh folder named `<prefix>-XXXXXX`; throws std::runtime_error when none can be made.
    explicit TempDir(const std::string& prefix = "lanternfall-test");
    // Removes the folder with its contents; a failure is reported on standard error.
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends in "/".
    const std::string& path() const { return _path; }
    // The path of `relative` below the folder.
    std::string operator/(const std::string& relative) const { return _path + relative; }

    // Writes `bytes` to `relative` below the folder, creating parent folders; returns its path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    // Creates `relative` (and its parents) below the folder; returns it with a trailing "/".
    std::string makeDirs(const std::string& relative) const;
    // The names in the folder itself, sorted.
    std::vector<std::string> names() const;

private:
    std::string _path;
};

// Writes `bytes` to `path`, replacing the file and creating parent folders; throws
// std::runtime_error when it cannot.
void writeFile(const std::string& path, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string readFile(const std::string& path);
