/*
 * Fits requested render-target sizes into limits. GLSurfaceFitSize scales a size down to the
 * largest of the same aspect within a bound. chooseSize builds that bound from the current
 * context's maxSize, narrowed by the display when one is given, and logs when the result comes out
 * smaller than asked.
 */
#include "GLSurface.h"

#include <algorithm>
#include <cmath>

#include "NSLog.h"

GLSurfaceSize GLSurfaceFitSize(double width, double height, int maxWidth, int maxHeight)
{
    maxWidth = std::max(maxWidth, 1);
    maxHeight = std::max(maxHeight, 1);
    GLSurfaceSize size;
    // A size that fits is only truncated (100.7 becomes 100). Otherwise the side with the smaller
    // max/asked ratio sets the scale: 4000x1000 in 2048x2048 gives 2048x512.
    if (width <= maxWidth && height <= maxHeight) {
        size.width = static_cast<int>(width);
        size.height = static_cast<int>(height);
    } else if (maxWidth / width <= maxHeight / height) {
        // The width is the bound: it takes the whole width, the height follows the aspect.
        size.width = maxWidth;
        size.height = static_cast<int>(std::floor(height * maxWidth / width));
    } else {
        size.height = maxHeight;
        size.width = static_cast<int>(std::floor(width * maxHeight / height));
    }
    // Keeps very thin shapes at one pixel or more: 10000x1 into 100x100 floors to 100x0, which
    // becomes 100x1.
    size.width = std::min(std::max(size.width, 1), maxWidth);
    size.height = std::min(std::max(size.height, 1), maxHeight);
    return size;
}

GLSurfaceSize GLSurfaceFramebuffer::chooseSize(double width, double height, const GLSurfaceSize* display)
{
    GLSurfaceSize limit = maxSize();
    const char* bound = "the GL's largest render target";
    // The display narrows the bound only when its size is valid and smaller on some side; bound
    // then names it in the log line.
    if (display != nullptr && display->width > 0 && display->height > 0 &&
        (display->width < limit.width || display->height < limit.height)) {
        limit.width = std::min(limit.width, display->width);
        limit.height = std::min(limit.height, display->height);
        bound = "the display";
    }
    const GLSurfaceSize size = GLSurfaceFitSize(width, height, limit.width, limit.height);
    // Compared against the truncated request, so a fractional size alone does not log.
    if (size.width != static_cast<int>(width) || size.height != static_cast<int>(height))
        NSLog("GL surface: %gx%g does not fit %s (%dx%d); using %dx%d, the largest of the same aspect", width, height,
              bound, limit.width, limit.height, size.width, size.height);
    return size;
}
