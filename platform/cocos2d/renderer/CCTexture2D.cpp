/*
 * Uploads RGBA8888 pixels, from an Image or from a raw buffer, as a GL texture in one of three
 * formats, converting on the CPU to 16-bit RGBA4444 or RGB565 when asked. A process-wide default
 * format serves the initWithImage overload that takes no format. Each texture records the serial
 * of the GL context it was made in, so the destructor and a re-init delete the old GL name only
 * while that same context is current.
 */
#include "renderer/CCTexture2D.h"

#include <vector>

#include "CCEAGLView.h"
#include "base/CCConsole.h"
#include "platform/CCImage.h"
#include "renderer/ccGLStateCache.h"

NS_CC_BEGIN

namespace {

// The format that initWithImage(Image*) passes on; resolveFormat settles it at upload time.
Texture2D::PixelFormat s_defaultAlphaPixelFormat = Texture2D::PixelFormat::DEFAULT;

// The formats this engine uploads; anything else (and AUTO) becomes RGBA8888.
Texture2D::PixelFormat resolveFormat(Texture2D::PixelFormat format)
{
    switch (format) {
        case Texture2D::PixelFormat::RGBA8888:
        case Texture2D::PixelFormat::RGBA4444:
        case Texture2D::PixelFormat::RGB565:
            return format;
        default:
            return Texture2D::PixelFormat::RGBA8888;
    }
}

std::vector<GLushort> toRGBA4444(const unsigned char* in, size_t pixelCount)
{
    std::vector<GLushort> out(pixelCount);
    for (size_t i = 0; i < pixelCount; ++i) {
        const unsigned char* p = in + i * 4;
        // Keeps the top 4 bits of each channel: (255, 128, 64, 255) gives 0xF000 | 0x0800 | 0x0040
        // | 0x000F = 0xF84F.
        out[i] = static_cast<GLushort>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
    }
    return out;
}

std::vector<GLushort> toRGB565(const unsigned char* in, size_t pixelCount)
{
    std::vector<GLushort> out(pixelCount);
    for (size_t i = 0; i < pixelCount; ++i) {
        const unsigned char* p = in + i * 4;
        // Keeps 5, 6 and 5 bits and drops alpha: (255, 128, 64) gives 0xF800 | 0x0400 | 0x0008 =
        // 0xFC08.
        out[i] = static_cast<GLushort>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
    }
    return out;
}

}  // namespace

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format)
{
    s_defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat;
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D()
{
    // Deleted only in its own context; when that context is gone, the texture went with it.
    if (_name != 0 && _contextSerial == CCEAGLView::getCurrentContextSerial())
        GL::deleteTexture(_name);
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, s_defaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    // Refuses an empty or uninitialised image before any GL call.
    if (image == nullptr || image->getData() == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
        return false;
    return initWithRGBA8888(image->getData(), image->getWidth(), image->getHeight(), format);
}

bool Texture2D::initWithRGBA8888(const unsigned char* data, int pixelsWide, int pixelsHigh, PixelFormat format)
{
    if (data == nullptr || pixelsWide <= 0 || pixelsHigh <= 0)
        return false;
    if (CCEAGLView::getCurrentView() == nullptr) {
        log("cocos2d: Texture2D: no GL context to upload a %dx%d texture", pixelsWide, pixelsHigh);
        return false;
    }
    const PixelFormat uploadFormat = resolveFormat(format);
    // Multiplied in size_t, so the count cannot overflow int for large images.
    const size_t pixelCount = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh);

    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return false;
    // Bound through GL's state cache, so the glTexParameteri and glTexImage2D calls below apply to
    // this new name.
    GL::bindTexture2D(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    switch (uploadFormat) {
        case PixelFormat::RGBA4444: {
            const std::vector<GLushort> converted = toRGBA4444(data, pixelCount);
            // Rows of 16-bit texels need only 2-byte alignment: a 3-pixel row is 6 bytes, and an
            // alignment of 4 would make GL expect 8.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide, pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4,
                         converted.data());
            break;
        }
        case PixelFormat::RGB565: {
            const std::vector<GLushort> converted = toRGB565(data, pixelCount);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, pixelsWide, pixelsHigh, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                         converted.data());
            break;
        }
        default:
            // Rows of 4-byte pixels are always a multiple of 4 bytes.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide, pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
            break;
    }
    // On failure the new name is deleted and the texture keeps whatever it held before.
    if (glGetError() != GL_NO_ERROR) {
        log("cocos2d: Texture2D: upload of a %dx%d texture failed", pixelsWide, pixelsHigh);
        GL::deleteTexture(name);
        return false;
    }
    // The old texture is freed only after the new one has uploaded, and only in the context that
    // owns it.
    if (_name != 0 && _contextSerial == CCEAGLView::getCurrentContextSerial())
        GL::deleteTexture(_name);
    _name = name;
    _contextSerial = CCEAGLView::getCurrentContextSerial();
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    // Records the format actually uploaded, which is RGBA8888 whenever the requested one is not
    // among the three supported formats.
    _pixelFormat = uploadFormat;
    return true;
}

NS_CC_END
