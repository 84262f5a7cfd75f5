// The window back end under an X server (CI runs these through xvfb-run; without
// a display they are skipped here and run by the test_engine_window entry).
#include <chrono>
#include <cstdlib>
#include <thread>

#include "2d/CCScene.h"
#include "EngineTestSupport.h"
#include "renderer/CCRenderer.h"

USING_NS_CC;

namespace {

class WindowSurfaceTest : public EngineTest {
protected:
    // The base fixture's SetUp runs first. An unset or empty DISPLAY then skips the test body, so
    // the tests below only run with an X server present.
    void SetUp() override
    {
        EngineTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no X display; the window path runs under xvfb-run";
    }
};

TEST_F(WindowSurfaceTest, WindowViewDrawsAndReadsBackTheLastFrame)
{
    // The preferred back end is read when a view is made. It is set back to Automatic as soon as
    // this view exists, so views made later again get the automatic choice.
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Window);
    GLView* view = GLView::createWithRect("window test", Rect(0, 0, 320, 200), 1.0f);
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
    ASSERT_NE(view, nullptr) << "a window with an OpenGL ES 2.0 context must be made under Xvfb";
    EXPECT_FALSE(view->getEAGLView()->isHeadless()) << "the window back end was asked for";
    EXPECT_EQ(view->getEAGLView()->getWidth(), 320);
    Director::getInstance()->setOpenGLView(view);

    Director::getInstance()->getRenderer()->setClearColor(Color4F(0.0f, 1.0f, 0.0f, 1.0f));
    Director::getInstance()->runWithScene(Scene::create());
    // Two passes of the main loop. The presented-frame counter is expected to be exactly 2 after
    // them, one per pass.
    Director::getInstance()->mainLoop();
    Director::getInstance()->mainLoop();
    EXPECT_EQ(view->getEAGLView()->getPresentedFrames(), 2u);

    // Pixels come back as four bytes each, so 320 × 200 × 4 = 256000 bytes. Index 0 and 1 are the
    // red and green bytes of the first pixel, and size − 3 is the green byte of the last pixel, so
    // both ends of the frame must hold the green clear colour.
    const std::vector<unsigned char> pixels = view->getEAGLView()->readPixels();
    ASSERT_EQ(pixels.size(), 320u * 200u * 4u);
    EXPECT_EQ(pixels[0], 0) << "the last frame (cleared green) must be readable after it was shown";
    EXPECT_EQ(pixels[1], 255) << "the last frame (cleared green) must be readable after it was shown";
    EXPECT_EQ(pixels[pixels.size() - 3], 255);

    std::vector<std::pair<int, int>> resizes;
    CCEAGLView::Listener listener;
    listener.resized = [&resizes](int w, int h) { resizes.push_back({w, h}); };
    view->getEAGLView()->setListener(listener);
    view->getEAGLView()->setFrameSize(400, 300);
    EXPECT_EQ(view->getEAGLView()->getWidth(), 400) << "resizing the view must resize its render target";
    // The resize may not reach the listener at once. Events are polled up to 50 times with 10 ms
    // sleeps, about half a second, and the loop stops as soon as one resize has been recorded.
    for (int i = 0; i < 50 && resizes.empty(); ++i) {
        CCEAGLView::pollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(resizes.empty()) << "the window's resize must reach the view's listener";
    EXPECT_EQ(resizes.back(), (std::pair<int, int>{400, 300}));
}

TEST_F(WindowSurfaceTest, AutomaticBackendPicksTheWindowWhenADisplayIsThere)
{
    CCEAGLView* view = CCEAGLView::viewWithFrame(CGRectMake(0, 0, 64, 64), kEAGLColorFormatRGBA8, 0, false,
                                                 nullptr, false, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isHeadless()) << "with DISPLAY set the automatic choice must be the window";
    // Deleting the view must also clear the current-view pointer that the next line checks.
    delete view;
    EXPECT_EQ(CCEAGLView::getCurrentView(), nullptr) << "a deleted view must not stay current";
}

}  // namespace
