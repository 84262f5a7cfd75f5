// Reads typed values off the front of a fuzzer's input, the same way in the
// libFuzzer build and in the corpus replay, so a committed input means the
// same case in both. Reads past the end give zeros; nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzzing {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    bool empty() const { return _offset >= _size; }
    size_t remaining() const { return _size - _offset; }

    uint8_t byte() { return empty() ? 0 : _data[_offset++]; }

    uint32_t u32()
    {
        uint32_t value = 0;
        take(&value, sizeof value);
        return value;
    }

    // Any bit pattern: not-a-number values, infinities, subnormals and huge values
    // come up as often as ordinary ones.
    float rawFloat()
    {
        float value = 0.0f;
        take(&value, sizeof value);
        return value;
    }

    // A float that is mostly a plain value within +-limit, sometimes one of the
    // values that break arithmetic.
    float mixedFloat(float limit)
    {
        const uint8_t kind = byte();
        switch (kind % 8) {
            case 0:
                return rawFloat();
            case 1: {
                static const float kSpecial[] = {0.0f,
                                                 -0.0f,
                                                 1.0f,
                                                 2.0f,
                                                 -1.0f,
                                                 1e30f,
                                                 -1e30f,
                                                 3.4e38f,
                                                 1e-40f,
                                                 __builtin_inff(),
                                                 -__builtin_inff(),
                                                 __builtin_nanf("")};
                return kSpecial[byte() % (sizeof kSpecial / sizeof kSpecial[0])];
            }
            default: {
                const int32_t raw = static_cast<int32_t>(u32());
                return static_cast<float>(raw) / 2147483648.0f * limit;
            }
        }
    }

    // The rest of the input.
    std::string rest()
    {
        std::string out(reinterpret_cast<const char*>(_data) + _offset, remaining());
        _offset = _size;
        return out;
    }

private:
    void take(void* out, size_t n)
    {
        const size_t available = remaining() < n ? remaining() : n;
        std::memset(out, 0, n);
        if (available > 0)
            std::memcpy(out, _data + _offset, available);
        _offset += available;
    }

    const uint8_t* _data;
    size_t _size;
    size_t _offset = 0;
};

}  // namespace fuzzing
