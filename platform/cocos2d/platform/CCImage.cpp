/*
 * Loads PNG data from a file or from memory into RGBA8888 pixels through libpng, and writes
 * RGBA8888 pixels back out as PNG files. Decoding reads from an in-memory cursor and encoding
 * writes to a file descriptor. Both run inside helpers that set a setjmp point, because libpng
 * reports every error through pngError, which logs it and longjmps back there. An Image takes new
 * pixels and a new size only after a whole decode succeeds. Saving writes a temporary file in the
 * target's folder, syncs and closes it, and then renames it over the target.
 */
#include "platform/CCImage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "base/CCConsole.h"
#include "base/CCData.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

namespace {

// Larger images are refused rather than decoded: they would exhaust memory on a phone.
constexpr png_uint_32 kMaxImageDimension = 8192;

// A read cursor over the PNG bytes: readFromMemory copies from data at offset and advances offset,
// never past size.
struct ReadSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    // A read past the end stops the decode: png_error reaches pngError, which longjmps to the
    // setjmp in decodePng, so the return below is never reached.
    if (source->offset + length > source->size) {
        png_error(png, "truncated PNG data");
        return;
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// Warnings are dropped; only errors are logged, by pngError.
void pngWarning(png_structp, png_const_charp) {}

// Every libpng error, in decoding and in encoding, ends here: the message is logged and control
// jumps back to the setjmp for that png struct, which makes decodePng or encodePng return false.
void pngError(png_structp png, png_const_charp message)
{
    log("cocos2d: PNG: %s", message);
    png_longjmp(png, 1);
}

// Decodes into `rows` of RGBA8888, top row first. Kept apart from the caller so
// that nothing with a destructor lives in the frame that longjmp leaves.
bool decodePng(ReadSource* source, std::vector<unsigned char>* pixels, int* width, int* height)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // volatile because it changes after setjmp: without it, its value after a longjmp would be
    // indeterminate, and the cleanup could not free the row array.
    png_bytep* volatile rowPointers = nullptr;
    // Reached a second time, with a nonzero result, when pngError longjmps. It frees whatever has
    // been allocated so far; pixels may then hold a partly decoded image, which the caller
    // discards.
    if (setjmp(png_jmpbuf(png))) {
        delete[] rowPointers;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, source, readFromMemory);
    // Makes png_read_info fail for an image wider or taller than kMaxImageDimension, before any
    // pixel buffer is sized from the header.
    png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
    png_read_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);

    // Each transform below brings one input form to 8-bit RGBA. For example, an 8-bit gray image
    // without tRNS is widened to RGB by gray_to_rgb and then to RGBA with alpha 0xFF by the
    // filler. A palette image with tRNS gets its RGB from the palette and its alpha from tRNS, so
    // it gets no filler.
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Lets the single png_read_image call below assemble interlaced images too.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // Guards the buffer layout used below: for a 100-pixel-wide image each row must be 400 bytes,
    // or the row pointers would overlap or overrun pixels.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
        png_error(png, "unexpected row size after conversion to RGBA");

    pixels->assign(static_cast<size_t>(w) * h * 4, 0);
    // Row y starts y * w * 4 bytes into pixels; for w = 100, row 2 starts at byte 800.
    rowPointers = new png_bytep[h];
    for (png_uint_32 y = 0; y < h; ++y)
        rowPointers[y] = pixels->data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rowPointers);
    png_read_end(png, nullptr);

    delete[] rowPointers;
    png_destroy_read_struct(&png, &info, nullptr);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// Where libpng's output goes: a file descriptor, and the error that stopped the writing.
struct WriteSink {
    int fd;
    int error;
};

// Sends libpng's output to the descriptor, looping because write may take fewer bytes than asked.
void writeToSink(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<WriteSink*>(png_get_io_ptr(png));
    while (length > 0) {
        const ssize_t written = ::write(sink->fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        // A zero-byte write is recorded as EIO so the log line always has a cause; the code is
        // stored in the sink before png_error longjmps out of the encode.
        if (written <= 0) {
            sink->error = written < 0 ? errno : EIO;
            png_error(png, "write error");
            return;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
}

// Nothing to flush: bytes go straight to the descriptor through write, and the caller fsyncs
// before closing.
void flushSink(png_structp) {}

// Kept apart from the caller so that nothing with a destructor lives in the frame that longjmp leaves.
bool encodePng(WriteSink* sink, const unsigned char* data, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // On any error the write struct is freed and false is returned; sink->error then tells a
    // failed write apart from a failure in the encoder itself.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, writeToSink, flushSink);
    // Always 8-bit RGBA and not interlaced, matching the layout of data, whose rows lie width * 4
    // bytes apart.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(data + static_cast<size_t>(y) * width * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Names the kind of a non-regular file for the refusal log line. The caller uses lstat, so a
// symbolic link shows up here as a link, not as its target.
const char* fileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

}  // namespace

bool Image::initWithImageFile(const std::string& fullPath)
{
    Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.isNull()) {
        log("cocos2d: Image: cannot read \"%s\"", fullPath.c_str());
        return false;
    }
    if (!initWithImageData(data.getBytes(), data.getSize())) {
        log("cocos2d: Image: \"%s\" is not a PNG image this loader takes", fullPath.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, size_t dataLen)
{
    // Only data that begins with the 8-byte PNG signature reaches libpng; shorter input is refused
    // without being read.
    if (data == nullptr || dataLen < 8 || png_sig_cmp(const_cast<png_bytep>(data), 0, 8) != 0)
        return false;
    ReadSource source{data, dataLen, 0};
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    if (!decodePng(&source, &pixels, &width, &height))
        return false;
    // The decode went into a local vector, so a failure leaves the earlier pixels and size as they
    // were.
    _data.swap(pixels);
    _width = width;
    _height = height;
    return true;
}

bool Image::initWithRGBA8888(const unsigned char* data, int width, int height)
{
    // The same size cap as for decoding.
    if (data == nullptr || width <= 0 || height <= 0 || width > static_cast<int>(kMaxImageDimension) ||
        height > static_cast<int>(kMaxImageDimension))
        return false;
    // Copies width * height * 4 bytes; the caller must provide at least that many.
    _data.assign(data, data + static_cast<size_t>(width) * height * 4);
    _width = width;
    _height = height;
    return true;
}

bool Image::saveToFile(const std::string& path) const
{
    // An image that was never initialised has width 0 and is refused there, with a log line.
    return saveRGBA8888ToFile(_data.data(), _width, _height, path);
}

bool Image::saveRGBA8888ToFile(const unsigned char* data, int width, int height, const std::string& path)
{
    if (data == nullptr || width <= 0 || height <= 0) {
        log("cocos2d: Image: no image to write to \"%s\"", path.c_str());
        return false;
    }
    struct stat target {};
    // lstat rather than stat, so a symbolic link at path is seen as a link and refused below
    // instead of being followed.
    const bool exists = ::lstat(path.c_str(), &target) == 0;
    // Only a missing target (ENOENT) lets the save go on; any other lstat failure, such as EACCES,
    // stops it here.
    if (!exists && errno != ENOENT) {
        log("cocos2d: Image: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    if (exists && !S_ISREG(target.st_mode)) {
        log("cocos2d: Image: will not write \"%s\": it is %s, not a regular file; it is left as it is", path.c_str(),
            fileKind(target.st_mode));
        return false;
    }
    const size_t slash = path.rfind('/');
    // Splits path at its last slash: "shots/a.png" gives folder "shots" and name "a.png"; "/a.png"
    // gives folder "/"; "a.png" gives folder "."; and "shots/" gives an empty name, which is
    // refused below.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        log("cocos2d: Image: cannot write \"%s\": it names a folder, not a file", path.c_str());
        return false;
    }

    // A new file of our own beside the target, so that the rename cannot cross file systems.
    std::string temporary = folder + "/." + name.substr(0, 200) + ".XXXXXX";
    // mkstemp replaces the six X's, creates the file exclusively and opens it. The permissions set
    // just below come from the umask, which is read by setting it and then restoring it: with
    // umask 022 a new file gets 0644.
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) {
        log("cocos2d: Image: cannot write \"%s\": cannot make a new file in \"%s\": %s", path.c_str(), folder.c_str(),
            std::strerror(errno));
        return false;
    }
    // The permissions of the file replaced, or those of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (target.st_mode & 07777) : (0666 & ~mask));

    WriteSink sink{fd, 0};
    bool written = encodePng(&sink, data, width, height);
    // The data must be on disk before the rename makes it visible under the target's name.
    if (written && ::fsync(fd) != 0) {
        sink.error = errno;
        written = false;
    }
    // The descriptor is closed in every case; a close error counts only if nothing failed before
    // it, so the first error is the one reported.
    if (::close(fd) != 0 && written) {
        sink.error = errno;
        written = false;
    }
    // Removing the temporary file means a failed write leaves nothing behind.
    if (!written) {
        ::unlink(temporary.c_str());
        log("cocos2d: Image: failed to write \"%s\": %s; what stood there is left as it was", path.c_str(),
            sink.error ? std::strerror(sink.error) : "the PNG encoder failed");
        return false;
    }
    // Within one folder, rename replaces the target in a single step, so a reader sees either the
    // old file or the whole new one.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // errno is saved before unlink can change it.
        const int error = errno;
        ::unlink(temporary.c_str());
        log("cocos2d: Image: cannot put the image in place at \"%s\": %s", path.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

NS_CC_END
