// A decoded image in RGBA8888 (PNG through libpng).
#pragma once

#include <string>
#include <vector>

#include "base/CCRef.h"

NS_CC_BEGIN

class Image : public Ref {
public:
    Image() = default;
    // False for data that is not a PNG this decoder takes; sizes are capped (see .cpp).
    bool initWithImageFile(const std::string& fullPath);
    bool initWithImageData(const unsigned char* data, size_t dataLen);
    bool initWithRGBA8888(const unsigned char* data, int width, int height);
    bool saveToFile(const std::string& path) const;  // PNG, RGBA

    const unsigned char* getData() const { return _data.data(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

private:
    std::vector<unsigned char> _data;  // rows top to bottom
    int _width = 0;
    int _height = 0;
};

NS_CC_END
