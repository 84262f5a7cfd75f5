// Shared helpers of the engine subset's tests: a clean director per test, a headless GL
// view, and a capture of the log.
#pragma once

#include <gtest/gtest.h>

#include "CCEAGLView.h"
#include "LogCapture.h"
#include "base/CCDirector.h"
#include "platform/CCGLView.h"
#include "platform/ios/CCDirectorCaller.h"
#include "renderer/CCTexture2D.h"

// Every test starts with a fresh director, frame driver and default texture format,
// and leaves none behind.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        cocos2d::Director::destroyInstance();
        CCDirectorCaller::destroy();
        cocos2d::Texture2D::setDefaultAlphaPixelFormat(cocos2d::Texture2D::PixelFormat::DEFAULT);
    }

    // A headless view of the given size installed in the director; fails the test when none can be made.
    cocos2d::GLView* installHeadlessView(float width, float height)
    {
        CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
        cocos2d::GLView* view = cocos2d::GLView::createWithRect("test", cocos2d::Rect(0, 0, width, height), 1.0f);
        CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
        EXPECT_NE(view, nullptr) << "no headless GL view could be made (EGL surfaceless on Mesa)";
        if (view)
            cocos2d::Director::getInstance()->setOpenGLView(view);
        return view;
    }

    LogCapture logged;
};
