// A GL texture made from an image or from raw pixels.
#pragma once

#include <cstdint>

#include <GLES2/gl2.h>

#include "base/CCRef.h"
#include "math/CCGeometry.h"

NS_CC_BEGIN

class Image;

class Texture2D : public Ref {
public:
    enum class PixelFormat {
        AUTO = 0,
        BGRA8888,
        RGBA8888,
        RGB888,
        RGB565,
        A8,
        I8,
        AI88,
        RGBA4444,  // 8
        RGB5A1,
        DEFAULT = AUTO,
    };

    // The format that textures created from images are converted to from now on.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    Texture2D();
    ~Texture2D() override;

    // Uploads the image converted to the default alpha pixel format. False without a GL context.
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // data holds width*height pixels of RGBA8888.
    bool initWithRGBA8888(const unsigned char* data, int pixelsWide, int pixelsHigh, PixelFormat format);

    GLuint getName() const { return _name; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    Size getContentSize() const { return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh)); }

private:
    GLuint _name = 0;
    uint64_t _contextSerial = 0;  // the context that owns _name
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    PixelFormat _pixelFormat = PixelFormat::AUTO;
};

NS_CC_END
