// Scratch folders and files for tests that touch the file system, and a guard
// that restores an environment variable.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace foundation_test {

// A fresh folder under the system's temporary folder, removed with its contents
// when the object goes away. path() ends in "/".
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/lanternfall-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        _path = std::string(made) + "/";
    }
    ~ScratchDir()
    {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
        if (error) {
            ADD_FAILURE() << "could not remove scratch folder " << _path << ": " << error.message();
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return _path; }

    // Writes `content` to `relative` below the folder, creating parent folders.
    std::string write(const std::string& relative, const std::string& content) const
    {
        const std::string full = _path + relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream out(full, std::ios::binary);
        out << content;
        if (!out) {
            throw std::runtime_error("could not write " + full);
        }
        return full;
    }

    // Creates `relative` (and its parents) below the folder; returns it with a trailing "/".
    std::string makeDirs(const std::string& relative) const
    {
        std::filesystem::create_directories(_path + relative);
        return _path + relative + "/";
    }

private:
    std::string _path;
};

// Sets (or, given nullptr, removes) an environment variable for the guard's lifetime.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : _name(name)
    {
        const char* old = std::getenv(name);
        _had = old != nullptr;
        if (_had) {
            _old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvGuard()
    {
        if (_had) {
            setenv(_name.c_str(), _old.c_str(), 1);
        } else {
            unsetenv(_name.c_str());
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string _name;
    std::string _old;
    bool _had = false;
};

}  // namespace foundation_test
