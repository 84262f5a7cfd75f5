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
    // PNG, RGBA; as saveRGBA8888ToFile.
    bool saveToFile(const std::string& path) const;

    // Writes width x height RGBA8888 pixels, top row first, to path as a PNG. The image
    // goes to a new file beside the target, which takes the target's name only once it is
    // whole on disk; a target that exists and is not a regular file (a folder, a device, a
    // FIFO, a link) is refused. Any size is written that memory allows. False, with a log
    // line saying why, when it fails: then whatever stood at path is as it was, and
    // nothing is left behind.
    static bool saveRGBA8888ToFile(const unsigned char* data, int width, int height, const std::string& path);

    const unsigned char* getData() const { return _data.data(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

private:
    std::vector<unsigned char> _data;  // rows top to bottom
    int _width = 0;
    int _height = 0;
};

NS_CC_END
