// An owned byte buffer, as whole-file reads return it.
#pragma once

#include <string>
#include <vector>

#include "base/ccMacros.h"

NS_CC_BEGIN

class Data {
public:
    Data() = default;
    // Moves the given vector in, so passing an rvalue avoids copying the bytes.
    explicit Data(std::vector<unsigned char> bytes) : _bytes(std::move(bytes)) {}
    const unsigned char* getBytes() const { return _bytes.data(); }
    unsigned char* getBytes() { return _bytes.data(); }
    size_t getSize() const { return _bytes.size(); }
    // A zero-length buffer counts as null.
    bool isNull() const { return _bytes.empty(); }
    // Resizing through this may move the storage, so earlier getBytes pointers can go stale.
    std::vector<unsigned char>& bytes() { return _bytes; }
    const std::vector<unsigned char>& bytes() const { return _bytes; }

private:
    std::vector<unsigned char> _bytes;
};

NS_CC_END
