// The window back end under an X server (CI runs these through xvfb-run; without
// a display they are skipped here and run by the test_engine_window entry).
#include <chrono>
#include <cstdlib>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "2d/CCScene.h"
#include "EngineTestSupport.h"
#include "QuadNode.h"
#include "renderer/CCRenderer.h"

// Tests the window back end of the engine's view by creating a real GLFW window and checking
// presented frames, resizes and key handling against what the view reports. A test that needs the
// window sets the process-wide preferred backend to Window only around the creation call and then
// puts it back to Automatic, so later views in the process are not forced onto the window. Frames
// come from Director::mainLoop and are read back with readPixels as RGBA bytes. pixelAt and Pixel
// come from the test support header.
USING_NS_CC;

namespace {

// Skips every test when DISPLAY is unset or empty. The base SetUp runs before the check, so the
// base TearDown that gtest still calls after a skip has a matching setup.
class WindowSurfaceTest : public EngineTest {
protected:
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
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Window);
    GLView* view = GLView::createWithRect("window test", Rect(0, 0, 320, 200), 1.0f);
    // The preferred backend is static state, so it is restored straight after creation; otherwise
    // it would force the window on every later view.
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
    ASSERT_NE(view, nullptr) << "a window with an OpenGL ES 2.0 context must be made under Xvfb";
    EXPECT_FALSE(view->getEAGLView()->isHeadless()) << "the window back end was asked for";
    EXPECT_EQ(view->getEAGLView()->getWidth(), 320);
    Director::getInstance()->setOpenGLView(view);

    Director::getInstance()->getRenderer()->setClearColor(Color4F(0.0f, 1.0f, 0.0f, 1.0f));
    Director::getInstance()->runWithScene(Scene::create());
    // Two passes of the main loop must present exactly two frames. Both are in the green clear
    // colour because the scene is empty.
    Director::getInstance()->mainLoop();
    Director::getInstance()->mainLoop();
    EXPECT_EQ(view->getEAGLView()->getPresentedFrames(), 2u);

    const std::vector<unsigned char> pixels = view->getEAGLView()->readPixels();
    // 320 x 200 pixels at 4 bytes each is 256000 bytes.
    ASSERT_EQ(pixels.size(), 320u * 200u * 4u);
    // Bytes 0 and 1 are the red and green of the first pixel, and size - 3 is the green byte of
    // the last pixel, so both ends of the buffer must hold the clear colour.
    EXPECT_EQ(pixels[0], 0) << "the last frame (cleared green) must be readable after it was shown";
    EXPECT_EQ(pixels[1], 255) << "the last frame (cleared green) must be readable after it was shown";
    EXPECT_EQ(pixels[pixels.size() - 3], 255);

    std::vector<std::pair<int, int>> resizes;
    CCEAGLView::Listener listener;
    listener.resized = [&resizes](int w, int h) { resizes.push_back({w, h}); };
    // The listener is installed before the resize, so the window's resize notice, which arrives on
    // a later poll, reaches it.
    view->getEAGLView()->setListener(listener);
    // setFrameSize changes the render target at once, as the next check shows. The window's own
    // resize notice only comes through event polling.
    view->getEAGLView()->setFrameSize(400, 300);
    EXPECT_EQ(view->getEAGLView()->getWidth(), 400) << "resizing the view must resize its render target";
    // Polls up to 50 times with 10 ms sleeps, about half a second, and stops as soon as any resize
    // is recorded. The last size recorded must be the requested one.
    for (int i = 0; i < 50 && resizes.empty(); ++i) {
        CCEAGLView::pollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(resizes.empty()) << "the window's resize must reach the view's listener";
    EXPECT_EQ(resizes.back(), (std::pair<int, int>{400, 300}));
}

TEST_F(WindowSurfaceTest, AutomaticBackendPicksTheWindowWhenADisplayIsThere)
{
    // Leaves the backend on Automatic. Since the fixture found DISPLAY set, this view must come up
    // as a window, and deleting it must also clear the current-view pointer.
    CCEAGLView* view =
        CCEAGLView::viewWithFrame(CGRectMake(0, 0, 64, 64), kEAGLColorFormatRGBA8, 0, false, nullptr, false, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isHeadless()) << "with DISPLAY set the automatic choice must be the window";
    delete view;
    EXPECT_EQ(CCEAGLView::getCurrentView(), nullptr) << "a deleted view must not stay current";
}

TEST_F(WindowSurfaceTest, OnlyAPressOfKeyMAsksForAMemoryWarning)
{
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Window);
    CCEAGLView* view =
        CCEAGLView::viewWithFrame(CGRectMake(0, 0, 64, 64), kEAGLColorFormatRGBA8, 0, false, nullptr, false, 0);
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
    ASSERT_NE(view, nullptr);
    int requests = 0;
    CCEAGLView::Listener listener;
    listener.memoryWarningRequested = [&requests] { ++requests; };
    view->setListener(listener);

    // The key handler the window back end gave GLFW, called as GLFW calls it for a key event.
    GLFWwindow* window = glfwGetCurrentContext();
    // glfwSetKeyCallback returns the handler it replaces. Setting null and then putting that
    // handler back reads the view's installed handler without leaving the window without one.
    const GLFWkeyfun onKey = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, onKey);
    ASSERT_NE(onKey, nullptr) << "the window must listen to its keys";
    struct Case {
        const char* what;
        int key, action, mods;
        int requests;
    };
    // Only a fresh press of M counts, with or without a modifier. A repeat, a release, another key
    // and the unknown key code count for nothing.
    const Case cases[] = {
        {"M pressed", GLFW_KEY_M, GLFW_PRESS, 0, 1},
        {"M pressed with shift", GLFW_KEY_M, GLFW_PRESS, GLFW_MOD_SHIFT, 1},
        {"M held down", GLFW_KEY_M, GLFW_REPEAT, 0, 0},
        {"M released", GLFW_KEY_M, GLFW_RELEASE, 0, 0},
        {"N pressed", GLFW_KEY_N, GLFW_PRESS, 0, 0},
        {"a key GLFW does not know", GLFW_KEY_UNKNOWN, GLFW_PRESS, 0, 0},
    };
    for (const Case& c : cases) {
        // Resetting the counter before each row judges every row on its own.
        requests = 0;
        onKey(window, c.key, 0, c.action, c.mods);
        EXPECT_EQ(requests, c.requests) << c.what;
    }
    delete view;
}

// Polls window events until the view's render target is width x height; false if it never is.
bool waitForSize(CCEAGLView* view, int width, int height)
{
    // Generous: the X server answers in milliseconds; only a stalled machine takes longer.
    for (int i = 0; i < 1000; ++i) {
        // Checks the size right after each poll, since polling is what delivers the window's size
        // events. 1000 rounds with 5 ms sleeps give at least five seconds before it gives up.
        CCEAGLView::pollEvents();
        if (view->getWidth() == width && view->getHeight() == height)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(WindowSurfaceTest, AfterEveryResizeTheFrameShowsThePictureAndTheBarsOfTheNewShape)
{
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Window);
    GLView* view = GLView::createWithRect("resize test", Rect(0, 0, 320, 200), 1.0f);
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
    ASSERT_NE(view, nullptr);
    Director::getInstance()->setOpenGLView(view);
    // SHOW_ALL keeps the whole 320 x 200 design area and scales it by the smaller of the two
    // window-to-design ratios. Black bars fill the rest, and the steps below derive their sample
    // points from this.
    view->setDesignResolutionSize(320, 200, ResolutionPolicy::SHOW_ALL);
    CCEAGLView* eaglview = view->getEAGLView();

    // A textured picture over the whole design area: it goes black when drawn without its texture.
    std::vector<unsigned char> texels(4 * 4 * 4);
    // Fills all 16 texels with one opaque colour, so every sample point inside the quad must read
    // exactly the picture Pixel whatever the filtering.
    for (size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = 200;
        texels[i + 1] = 120;
        texels[i + 2] = 40;
        texels[i + 3] = 255;
    }
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithRGBA8888(texels.data(), 4, 4, Texture2D::PixelFormat::RGBA8888));
    Scene* scene = Scene::create();
    scene->addChild(QuadNode::create(Color4B(255, 255, 255, 255), Size(320, 200), texture));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    const Pixel picture{200, 120, 40, 255};
    const Pixel bar{0, 0, 0, 255};
    // Samples the centre of the 320 x 200 frame before any resize.
    ASSERT_EQ(pixelAt(eaglview->readPixels(), 320, 160, 100), picture) << "the picture before any resize";

    struct Step {
        const char* what;
        bool byTheUser;  // the window dragged to a new size, rather than resized by the app
        int width, height;
        std::vector<std::pair<int, int>> pictureAt, barAt;  // pixels, from the top left
    };
    // Sample points sit a pixel or two inside or outside each edge of the scaled picture. At 400
    // wide the picture spans x 40 to 360, so 41 and 358 are picture and 38 and 362 are bar. At 640
    // it spans 160 to 480, hence 161 against 150 and 490. Back at 320 x 200 there are no bars, so
    // even the corners are picture.
    const Step steps[] = {
        // 400 x 200: scale 1, bars of 40 on the left and right.
        {"dragged wider", true, 400, 200, {{200, 100}, {41, 5}, {358, 195}}, {{10, 100}, {38, 5}, {362, 195}}},
        // 200 x 320, across the aspect: scale 0.625, a picture 125 high, bars of 97.5 above and below.
        {"dragged across", true, 200, 320, {{100, 160}, {2, 100}, {197, 220}}, {{100, 20}, {100, 95}, {100, 224}}},
        {"dragged back", true, 320, 200, {{160, 100}, {1, 1}, {318, 198}}, {}},
        // 640 x 200: scale 1, bars of 160 on the left and right.
        {"resized by the app", false, 640, 200, {{320, 100}, {161, 5}}, {{150, 100}, {490, 100}}},
    };
    for (const Step& step : steps) {
        // A user drag is imitated by resizing the GLFW window directly, which the view only learns
        // of through events. The app-side resize goes through setFrameSize. Both must end with the
        // render target at the new size before a frame is drawn.
        if (step.byTheUser)
            glfwSetWindowSize(glfwGetCurrentContext(), step.width, step.height);
        else
            eaglview->setFrameSize(step.width, step.height);
        ASSERT_TRUE(waitForSize(eaglview, step.width, step.height))
            << step.what << ": the window never took its new size";
        // Draws one frame after the resize; its pixels must already use the new shape.
        Director::getInstance()->mainLoop();
        const std::vector<unsigned char> pixels = eaglview->readPixels();
        // The expected byte count is computed in size_t from the step's width and height.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(step.width) * step.height * 4) << step.what;
        for (const auto& at : step.pictureAt)
            EXPECT_EQ(pixelAt(pixels, step.width, at.first, at.second), picture)
                << step.what << ": the picture must be drawn with its texture at (" << at.first << "," << at.second
                << ")";
        for (const auto& at : step.barAt)
            EXPECT_EQ(pixelAt(pixels, step.width, at.first, at.second), bar)
                << step.what << ": a show-all bar at (" << at.first << "," << at.second << ")";
    }
    texture->release();
}

}  // namespace
