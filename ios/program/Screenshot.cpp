/*
 * Saves the director's current GL view frame to a PNG and reports the outcome on stderr; with no
 * view, nothing is written.
 */
#include "Screenshot.h"

#include <cstdio>

#include "base/CCDirector.h"
#include "platform/CCGLView.h"

bool saveScreenshot(const std::string& path)
{
    cocos2d::GLView* glview = cocos2d::Director::getInstance()->getOpenGLView();
    if (glview == nullptr || !glview->saveFrameToPNG(path)) {
        std::fprintf(stderr, "lanternfall: could not write the frame to %s\n", path.c_str());
        return false;
    }
    std::fprintf(stderr, "lanternfall: frame written to %s\n", path.c_str());
    return true;
}
