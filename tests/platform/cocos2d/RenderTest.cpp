// The GL path, headless: views and the show-all fit, drawing through the
// director and renderer into the EGL framebuffer, textures and the texture cache.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <png.h>

#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "EngineTestSupport.h"
#include "GLShaderProgram.h"
#include "GLSurface.h"
#include "LogCapture.h"
#include "QuadNode.h"
#include "TempDir.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramState.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTextureCache.h"
#include "renderer/ccGLStateCache.h"

// Runs the GL path headless: views made over an offscreen framebuffer, scenes of QuadNodes drawn
// through Director::mainLoop, pixels read back with readPixels and checked with pixelAt. Other
// tests cover how textures take their pixel format, how the texture cache shares and purges
// textures, PNG decoding and saving, shader program building, the GL state cache after it forgets,
// how an oversized surface is fitted, and objects outliving their GL context. Screenshot files are
// checked for what they do to whatever already sits at the target path. Tests that set process
// limits run in a child process and report through its exit code, since gtest results in the child
// do not reach the parent.
USING_NS_CC;

namespace {

using RenderTest = EngineTest;

TEST_F(RenderTest, ShowAllFitsTheDesignAreaWithBarsOnOneAxis)
{
    GLView* view = installHeadlessView(960, 640);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(960, 640)) << "the frame must be the view's pixel size";
    EXPECT_EQ(view->getDesignResolutionSize(), Size(960, 640)) << "the design size starts as the frame size";

    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::SHOW_ALL);
    // Show-all takes the smaller of 960 / 1136 ≈ 0.845 and 640 / 640 = 1, so the width is the
    // bound and bars fall above and below.
    const float scale = 960.0f / 1136.0f;
    EXPECT_FLOAT_EQ(view->getScaleX(), scale) << "show-all must scale by the smaller ratio";
    EXPECT_FLOAT_EQ(view->getScaleY(), scale) << "show-all must scale both axes alike";
    const Rect& vp = view->getViewPortRect();
    EXPECT_FLOAT_EQ(vp.origin.x, 0.0f) << "no bars left and right";
    EXPECT_FLOAT_EQ(vp.size.width, 960.0f);
    // Picture height 640 * 0.845 ≈ 540.8, which leaves about (640 - 540.8) / 2 ≈ 49.6 pixels for
    // each bar.
    EXPECT_FLOAT_EQ(vp.size.height, 640.0f * scale);
    EXPECT_FLOAT_EQ(vp.origin.y, (640.0f - 640.0f * scale) / 2.0f) << "equal bars above and below";
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1136, 640)) << "scripts lay out against the design size";

    // Both calls carry a zero side; the checks below expect the earlier design size, policy and
    // scale to stay.
    view->setDesignResolutionSize(0, 480, ResolutionPolicy::SHOW_ALL);
    view->setDesignResolutionSize(800, 0, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1136, 640)) << "a zero width or height must be ignored";
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_FLOAT_EQ(view->getScaleX(), scale);

    // A touch at the top of the picture (below the top bar) is the design area's top edge.
    float x = 480.0f;
    // A touch at the frame's horizontal centre and at the top bar's lower edge: x 480 / 0.845 ≈
    // 568 is the design centre, and the picture's top row maps to design y 640.
    float y = vp.origin.y;
    intptr_t id = 0;
    view->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_TRUE(view->isTouchDown());
    EXPECT_NEAR(view->getLastTouchLocation().x, 568.0f, 1e-3) << "touches must be converted to design coordinates";
    EXPECT_NEAR(view->getLastTouchLocation().y, 640.0f, 1e-3) << "design y runs upwards from the bottom";
    view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_FALSE(view->isTouchDown());

    // The surface is resized (a window resize or rotation): the next frame fits the design area anew.
    view->getEAGLView()->setFrameSize(568, 640);
    // Drawing a frame is what makes the view pick up the new surface size: for 568 x 640 show-all
    // takes min(568 / 1136, 640 / 640) = 0.5, a 320-pixel picture and bars of (640 - 320) / 2 =
    // 160.
    Director::getInstance()->drawScene();
    EXPECT_EQ(view->getFrameSize(), Size(568, 640)) << "the frame must follow the surface's new size";
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f) << "show-all must be recomputed for the new frame";
    EXPECT_FLOAT_EQ(view->getViewPortRect().origin.y, 160.0f) << "the bars must be recomputed for the new frame";
}

TEST_F(RenderTest, SceneIsDrawnThroughDirectorAndRendererIntoTheHeadlessFramebuffer)
{
    GLView* view = installHeadlessView(160, 120);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->getEAGLView()->isHeadless());
    // 160 / 80 and 120 / 60 are both 2, so the design area fills the frame with no bars.
    view->setDesignResolutionSize(80, 60, ResolutionPolicy::SHOW_ALL);  // scale 2

    Scene* scene = Scene::create();
    // Red covers the left half; green overlaps its right part but sits lower in global Z,
    // and blue sits higher: queue order must not decide, global Z must.
    QuadNode* red = QuadNode::create(Color4B(255, 0, 0, 255), Size(40, 60));
    QuadNode* green = QuadNode::create(Color4B(0, 255, 0, 255), Size(20, 30));
    QuadNode* blue = QuadNode::create(Color4B(0, 0, 255, 255), Size(10, 10));
    green->setPosition(30, 0);
    // Green at -1 must be drawn first and blue at +1 last, with red at 0 between; the children are
    // added in the reverse order so that only global Z can give this.
    green->setGlobalZOrder(-1);
    blue->setPosition(0, 50);
    blue->setGlobalZOrder(1);
    scene->addChild(blue);
    scene->addChild(red);
    scene->addChild(green);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();

    Renderer* renderer = Director::getInstance()->getRenderer();
    // Three quads of four vertices each give 3 batches and 12 vertices.
    EXPECT_EQ(renderer->getDrawnBatches(), 3) << "each queued command must have run once";
    EXPECT_EQ(renderer->getDrawnVertices(), 12);
    EXPECT_EQ(renderer->getQueuedCommandCount(), 0u) << "the queue must be empty after rendering";
    EXPECT_EQ(view->getEAGLView()->getPresentedFrames(), 1u) << "the frame must be presented";

    const std::vector<unsigned char> pixels = view->getEAGLView()->readPixels();
    ASSERT_EQ(pixels.size(), 160u * 120u * 4u);
    auto expectColour = [&](int x, int yTop, Pixel want, const char* what) {
        const Pixel p = pixelAt(pixels, 160, x, yTop);
        EXPECT_TRUE(p.r == want.r && p.g == want.g && p.b == want.b && p.a == want.a)
            << what << ": pixel (" << x << "," << yTop << ") is " << p.r << "," << p.g << "," << p.b << "," << p.a;
    };
    // Design (x, y) maps to pixel (2x, 120 - 2y) from the top.
    expectColour(20, 60, {255, 0, 0, 255}, "red quad");
    // Pixel (70, 110) is design (35, 5), inside both red (x 0..40) and green (x 30..50, y 0..30).
    expectColour(70, 110, {255, 0, 0, 255}, "red drawn over green, which has the lower global Z");
    // Pixel (90, 110) is design (45, 5): inside green only.
    expectColour(90, 110, {0, 255, 0, 255}, "green where nothing covers it");
    // Pixel (10, 10) is design (5, 55): inside red and inside blue (x 0..10, y 50..60).
    expectColour(10, 10, {0, 0, 255, 255}, "blue drawn over red, higher global Z; top row first");
    // Pixel (150, 10) is design (75, 55), outside all three quads, so only the cleared background
    // shows.
    expectColour(150, 10, {0, 0, 0, 255}, "clear colour outside the quads");

    TempDir folder;
    const std::string png = folder / "frame.png";
    ASSERT_TRUE(view->saveFrameToPNG(png)) << "the frame must be written to PNG";
    // Image is reference counted: made with new and ended with release rather than delete.
    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(png)) << "the written frame must decode";
    EXPECT_EQ(image->getWidth(), 160);
    EXPECT_EQ(image->getHeight(), 120);
    // Compared byte for byte with the read-back frame, so a flipped row order or a changed channel
    // would fail.
    const std::vector<unsigned char> decoded(image->getData(), image->getData() + 160 * 120 * 4);
    EXPECT_TRUE(decoded == pixels) << "the PNG must hold the frame, top row first";
    image->release();
}

// Writes a PNG of one colour into `dir` and makes that folder the resource root.
void writeImageFolder(const TempDir& dir, const char* name, const unsigned char rgba[4])
{
    // A 4 x 4 image at four bytes a pixel: 64 bytes, every pixel the given colour.
    std::vector<unsigned char> pixels(4 * 4 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::copy(rgba, rgba + 4, pixels.begin() + static_cast<std::ptrdiff_t>(i));
    Image* image = new Image();
    EXPECT_TRUE(image->initWithRGBA8888(pixels.data(), 4, 4));
    EXPECT_TRUE(image->saveToFile(dir / name)) << "the fixture image must be written";
    image->release();
    // Changes the global resource root, so a later bare file name such as the one just written
    // resolves into this folder.
    FileUtils::getInstance()->setDefaultResourceRootPath(dir.path());
}

TEST_F(RenderTest, DefaultPixelFormatRGBA4444IsHonouredForTexturesFromImages)
{
    GLView* view = installHeadlessView(16, 16);
    ASSERT_NE(view, nullptr);
    const unsigned char colour[4] = {0x87, 0x3C, 0xF1, 0xFF};
    TempDir folder;
    writeImageFolder(folder, "c4444.png", colour);

    // The default alpha format is global; the loop below sets it again for each case it checks.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage("c4444.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA4444)
        << "a texture made from an image must take the default alpha pixel format";

    Scene* scene = Scene::create();
    scene->addChild(QuadNode::create(Color4B(255, 255, 255, 255), Size(16, 16), texture));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    // The middle pixel of the 16 x 16 frame, well inside the full-frame textured quad.
    const Pixel p = pixelAt(view->getEAGLView()->readPixels(), 16, 8, 8);
    // 4 bits per channel: 0x87 -> 0x8 -> 0x88, 0x3C -> 0x3 -> 0x33, 0xF1 -> 0xF -> 0xFF.
    EXPECT_EQ(p.r, 0x88) << "the texture must be uploaded with 4 bits per channel";
    EXPECT_EQ(p.g, 0x33) << "the texture must be uploaded with 4 bits per channel";
    EXPECT_EQ(p.b, 0xFF) << "the texture must be uploaded with 4 bits per channel";

    struct FormatCase {
        Texture2D::PixelFormat format;
        Texture2D::PixelFormat expected;
    };
    // AUTO is expected to resolve to RGBA8888 for this image; explicit formats are expected to be
    // kept.
    const FormatCase formats[] = {
        {Texture2D::PixelFormat::AUTO, Texture2D::PixelFormat::RGBA8888},
        {Texture2D::PixelFormat::RGBA8888, Texture2D::PixelFormat::RGBA8888},
        {Texture2D::PixelFormat::RGB565, Texture2D::PixelFormat::RGB565},
    };
    // Decoded once and uploaded afresh in each format; going through the cache again would hand
    // back the texture already made.
    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(FileUtils::getInstance()->fullPathForFilename("c4444.png")));
    for (const auto& f : formats) {
        Texture2D::setDefaultAlphaPixelFormat(f.format);
        auto* t = new Texture2D();
        EXPECT_TRUE(t->initWithImage(image)) << "upload in format " << static_cast<int>(f.format);
        EXPECT_EQ(t->getPixelFormat(), f.expected) << "format " << static_cast<int>(f.format);
        t->release();
    }
    image->release();
}

TEST_F(RenderTest, TextureCacheSharesLoadsAndGivesNullWithALogLineForMissingOrBadImages)
{
    ASSERT_NE(installHeadlessView(16, 16), nullptr);
    const unsigned char colour[4] = {10, 20, 30, 255};
    TempDir folder;
    writeImageFolder(folder, "shared.png", colour);
    // Begins with the PNG signature and then holds plain text, so only decoding can reject it.
    folder.write("broken.png", "\x89PNG\r\n\x1a\n this is not really a png");
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Log capture starts before the loads, so the lines checked below come from them.
    logged.start();

    Texture2D* first = cache->addImage("shared.png");
    ASSERT_NE(first, nullptr);
    // A second load of the same name must give back the very same texture rather than a new one.
    EXPECT_EQ(cache->addImage("shared.png"), first) << "the same image must be loaded once and shared";
    EXPECT_EQ(first->getPixelsWide(), 4);

    EXPECT_EQ(cache->addImage("no_such_image.png"), nullptr) << "a missing image must give null";
    EXPECT_TRUE(logged.contains("no_such_image.png")) << "the log must name the missing file";
    EXPECT_EQ(cache->addImage("broken.png"), nullptr) << "an image that does not decode must give null";
    EXPECT_TRUE(logged.contains("broken.png")) << "the log must name the file that failed";

    // The extra reference keeps the texture alive beyond the cache's own, which the first purge is
    // expected to respect.
    first->retain();
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache->getTextureCount(), 1u) << "a texture held elsewhere must survive the purge";
    first->release();
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache->getTextureCount(), 0u) << "a texture only the cache holds must be purged";
}

TEST_F(RenderTest, ImageDecoderRefusesBadDataAndOversizedImages)
{
    Image image;
    const unsigned char notPng[] = "GIF89a........";
    EXPECT_FALSE(image.initWithImageData(notPng, sizeof(notPng))) << "non-PNG data must be refused";
    // Null data of zero length must be refused, not read.
    EXPECT_FALSE(image.initWithImageData(nullptr, 0));
    // A valid PNG header claiming 100000 x 1 pixels, then nothing: refused before any allocation.
    const unsigned char huge[] = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
                                  1,    0x86, 0xA0, 0,   0,    0,    1,    8,    6, 0, 0, 0,  0x5D, 0x7E, 0x16, 0xD5};
    EXPECT_FALSE(image.initWithImageData(huge, sizeof(huge))) << "an image over the size cap must be refused";
    EXPECT_EQ(image.getWidth(), 0) << "a refused image must leave the object empty";

    // A real PNG cut short inside its pixel data.
    std::vector<unsigned char> pixels(32 * 32 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 31u);
    Image source;
    ASSERT_TRUE(source.initWithRGBA8888(pixels.data(), 32, 32));
    TempDir folder;
    const std::string png = folder / "whole.png";
    ASSERT_TRUE(source.saveToFile(png));
    const std::string file = readFile(png);
    const std::vector<unsigned char> bytes(file.begin(), file.end());
    Image whole;
    ASSERT_TRUE(whole.initWithImageData(bytes.data(), bytes.size())) << "the saved PNG must decode";
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), whole.getData())) << "save and load must round-trip";
    Image cut;
    // Half the file is expected to cut inside the pixel data, leaving a valid start and a missing
    // end.
    EXPECT_FALSE(cut.initWithImageData(bytes.data(), bytes.size() / 2)) << "a truncated PNG must be refused";

    // The folder does not exist, so the file cannot be made and the save must report false.
    EXPECT_FALSE(source.saveToFile("/nonexistent-dir/x.png")) << "an unwritable path must give false";
}

}  // namespace

namespace {

using ContextTest = EngineTest;

TEST_F(ContextTest, ObjectsOfAGoneContextNeverDeleteObjectsOfTheNextOne)
{
    // Only the first byte is 255 and the rest are zero; the contents do not matter, as only the GL
    // objects' lives are checked.
    const unsigned char white[4 * 4 * 4] = {255};
    ASSERT_NE(installHeadlessView(8, 8), nullptr);
    auto* oldTexture = new Texture2D();
    ASSERT_TRUE(oldTexture->initWithRGBA8888(white, 4, 4, Texture2D::PixelFormat::RGBA8888));
    GLProgram* oldProgram = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_NE(oldProgram, nullptr);
    // The extra reference keeps the program alive past the director's teardown, so it can be
    // released after the next context exists.
    oldProgram->retain();
    Director::destroyInstance();  // the view and its context go away; the objects outlive them

    ASSERT_NE(installHeadlessView(8, 8), nullptr);
    auto* newTexture = new Texture2D();
    ASSERT_TRUE(newTexture->initWithRGBA8888(white, 4, 4, Texture2D::PixelFormat::RGBA8888));
    GLProgram* newProgram = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_NE(newProgram, nullptr);
    ASSERT_NE(newProgram, oldProgram) << "a new context must get its own programs";

    // Released only now, with the new context current: a new context may hand out the same names
    // again, so deleting by name alone would hit the new objects, which the two checks below would
    // catch.
    oldTexture->release();
    oldProgram->release();
    EXPECT_TRUE(glIsTexture(newTexture->getName())) << "releasing an old context's texture deleted a live one";
    EXPECT_TRUE(glIsProgram(newProgram->getProgram())) << "releasing an old context's program deleted a live one";
    newTexture->release();
}

}  // namespace

namespace {

using WrappedViewTest = EngineTest;

TEST_F(WrappedViewTest, ViewMadeByTheShellGivesItsSizeAndMayGoFirst)
{
    // The backend choice is global; it is put back to Automatic right after the view is made, so
    // later views are not affected.
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
    CCEAGLView* eaglview = CCEAGLView::viewWithFrame(CGRectMake(0, 0, 96, 64), kEAGLColorFormatRGBA8,
                                                     GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
    ASSERT_NE(eaglview, nullptr);
    GLView* view = GLView::createWithEAGLView(eaglview);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(96, 64)) << "the frame must be the wrapped view's size";
    EXPECT_EQ(view->getDesignResolutionSize(), Size(96, 64)) << "the design size must start as the view's size";
    EXPECT_EQ(view->getEAGLView(), eaglview);
    // The wrapped view's touches must be routed to the engine's view.
    EXPECT_EQ(eaglview->getTouchDelegate(), view) << "the view's touches must reach the engine";
    Director::getInstance()->setOpenGLView(view);
    Director::getInstance()->runWithScene(Scene::create());
    Director::getInstance()->mainLoop();
    EXPECT_EQ(eaglview->getPresentedFrames(), 1u);

    // The shell deletes its view while the engine's view still points at it; the checks below
    // expect the engine's view to notice and stop using GL.
    delete eaglview;  // the shell's view goes first
    EXPECT_FALSE(view->isOpenGLReady()) << "a view whose surface is gone must not draw";
    EXPECT_EQ(view->getEAGLView(), nullptr);
    Director::getInstance()->mainLoop();  // no GL and no crash
    // With no surface left there is no frame to save, so saving must fail.
    EXPECT_FALSE(view->saveFrameToPNG("/nonexistent/never.png"));
}

}  // namespace

namespace {

TEST(SurfaceSizeTest, ASizeThatFitsIsKeptAndOneThatDoesNotKeepsItsAspect)
{
    struct Case {
        double width, height;
        int maxWidth, maxHeight;
        int expectedWidth, expectedHeight;
    };
    // Each row gives a requested size, the largest the GL allows and the size expected: the bound
    // axis takes its maximum, the other scales by the same ratio and is cut down to whole pixels,
    // never below one. For 3000 x 3000 within 1280 x 800, min(1280, 800) / 3000 gives 800 on both
    // sides.
    const Case cases[] = {
        {1136, 640, 16384, 16384, 1136, 640},
        {16384, 16384, 16384, 16384, 16384, 16384},
        {1136.9, 640.2, 16384, 16384, 1136, 640},  // whole pixels, as a view always took them
        {20000, 600, 16384, 16384, 16384, 491},    // 600 * 16384 / 20000 = 491.52
        {600, 20000, 16384, 16384, 491, 16384},
        {20000, 600, 1280, 800, 1280, 38},  // 600 * 1280 / 20000 = 38.4
        {3000, 3000, 1280, 800, 800, 800},  // the height is the bound
        {16385, 16385, 16384, 16384, 16384, 16384},
        {4294967295.0, 1, 16384, 16384, 16384, 1},  // never below a pixel a side
        {1, 4294967295.0, 16384, 16384, 1, 16384},
    };
    for (const Case& c : cases) {
        const GLSurfaceSize size = GLSurfaceFitSize(c.width, c.height, c.maxWidth, c.maxHeight);
        EXPECT_EQ(size.width, c.expectedWidth)
            << c.width << "x" << c.height << " within " << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(size.height, c.expectedHeight)
            << c.width << "x" << c.height << " within " << c.maxWidth << "x" << c.maxHeight;
    }
}

TEST_F(RenderTest, AViewLargerThanTheGLCanMakeRunsAtTheLargestSizeOfItsAspectAndFitsTheDesignIntoIt)
{
    logged.start();
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
    // Asks for a 20000 x 600 surface, wider than many GL implementations can make.
    GLView* view = GLView::createWithRect("wide", Rect(0, 0, 20000, 600), 1.0f);
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
    ASSERT_NE(view, nullptr) << "a 20000x600 view must be made, at a size the GL takes";
    Director::getInstance()->setOpenGLView(view);
    view->setDesignResolutionSize(20000, 600, ResolutionPolicy::SHOW_ALL);

    const GLSurfaceSize maxSize = GLSurfaceFramebuffer::maxSize();
    // The smaller maximum is used as the bound: when even that reaches 20000 the asked-for size
    // fits and must be kept.
    const int limit = std::min(maxSize.width, maxSize.height);
    const int width = view->getEAGLView()->getWidth();
    const int height = view->getEAGLView()->getHeight();
    if (limit >= 20000) {
        EXPECT_EQ(width, 20000) << "a size the GL can make must be kept";
        EXPECT_EQ(height, 600);
    } else {
        EXPECT_EQ(width, limit) << "the largest width the GL takes";
        // With a limit of 16384: 600 * 16384 / 20000 = 491.52, cut down to 491.
        EXPECT_EQ(height, 600 * limit / 20000) << "the height that keeps the aspect, in whole pixels";
        EXPECT_TRUE(logged.contains("20000x600 does not fit")) << "the log must say the view was made smaller";
    }
    // Scripts still lay out against the design size, whatever size the surface got.
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(20000, 600)) << "scripts must see the configured size";

    // Red over the whole design area, blue over its last 1000 units.
    Scene* scene = Scene::create();
    scene->addChild(QuadNode::create(Color4B(255, 0, 0, 255), Size(19000, 600)));
    QuadNode* end = QuadNode::create(Color4B(0, 0, 255, 255), Size(1000, 600));
    end->setPosition(19000, 0);
    scene->addChild(end);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();

    const std::vector<unsigned char> pixels = view->getEAGLView()->readPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
    // Show-all: the smaller scale, the picture centred; here the height is the bound.
    const float scale = std::min(width / 20000.0f, height / 600.0f);
    const int left = static_cast<int>((width - 20000 * scale) / 2);
    const int right = left + static_cast<int>(20000 * scale);
    const Pixel red{255, 0, 0, 255};
    const Pixel blue{0, 0, 255, 255};
    const Pixel black{0, 0, 0, 255};
    EXPECT_EQ(pixelAt(pixels, width, left + 2, height / 2), red) << "the start of the design area";
    EXPECT_EQ(pixelAt(pixels, width, width / 2, 1), red) << "the middle, top row";
    EXPECT_EQ(pixelAt(pixels, width, right - 2, height - 2), blue) << "the end of the design area";
    // Three pixels either side of design x 19000, where red meets blue, so the rounding at the
    // edge does not decide the result.
    EXPECT_EQ(pixelAt(pixels, width, left + static_cast<int>(19000 * scale) - 3, height / 2), red);
    EXPECT_EQ(pixelAt(pixels, width, left + static_cast<int>(19000 * scale) + 3, height / 2), blue);
    // Bars are checked only when the picture leaves at least two pixels of them.
    if (left >= 2) {
        EXPECT_EQ(pixelAt(pixels, width, left - 2, height / 2), black) << "the bar on the left";
        EXPECT_EQ(pixelAt(pixels, width, right + 2, height / 2), black) << "the bar on the right";
    }

    // A view that can be made can be saved.
    TempDir folder;
    ASSERT_TRUE(view->saveFrameToPNG(folder / "wide.png")) << "the frame of the largest view must be saved";
    // libpng's simplified reader: beginning a read parses the header, which is all needed to check
    // the saved size.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, (folder / "wide.png").c_str())) << "the frame must be a PNG";
    EXPECT_EQ(png.width, static_cast<png_uint_32>(width));
    EXPECT_EQ(png.height, static_cast<png_uint_32>(height));
    png_image_free(&png);
}

// Shader objects alive in the current context, among the first names a context gives out.
int liveShaders()
{
    int count = 0;
    // Probes the first 4095 names; the count is only compared with itself before and after, so a
    // name never given out just counts zero.
    for (GLuint name = 1; name < 4096; ++name)
        count += glIsShader(name) ? 1 : 0;
    return count;
}

TEST_F(RenderTest, AShaderProgramIsBuiltWithItsSlotsOrFailsSayingWhyAndLeavesNoShaderBehind)
{
    ASSERT_NE(installHeadlessView(8, 8), nullptr);
    const char* vertex =
        "attribute vec4 a_position; attribute vec4 a_color; varying lowp vec4 v_color;\n"
        "void main() { v_color = a_color; gl_Position = a_position; }\n";
    const char* fragment = "varying lowp vec4 v_color; void main() { gl_FragColor = v_color; }\n";
    const char* broken = "void main() { this is not GLSL }\n";
    // Compiles, but reads a varying the vertex shader never writes: the link fails.
    const char* unmatched = "varying lowp vec4 v_other; void main() { gl_FragColor = v_other; }\n";
    struct Case {
        const char* what;
        const char* vertexSource;
        const char* fragmentSource;
        const char* error;  // null: the build succeeds
    };
    const Case cases[] = {
        {"a good pair", vertex, fragment, nullptr},
        {"a broken vertex shader", broken, fragment, "Failed to compile vertex shader: "},
        {"a broken fragment shader", vertex, broken, "Failed to compile fragment shader: "},
        {"shaders that do not link", vertex, unmatched, "Failed to link program: "},
    };
    const int before = liveShaders();
    for (const Case& c : cases) {
        std::string error;
        const GLuint program =
            GLShaderProgram::build(c.vertexSource, c.fragmentSource, {{2, "a_position"}, {0, "a_color"}}, &error);
        if (c.error == nullptr) {
            ASSERT_NE(program, 0u) << c.what << ": " << error;
            EXPECT_EQ(glGetAttribLocation(program, "a_position"), 2) << "the slot bound before linking";
            EXPECT_EQ(glGetAttribLocation(program, "a_color"), 0) << "the slot bound before linking";
            glDeleteProgram(program);
        } else {
            EXPECT_EQ(program, 0u) << c.what;
            // rfind with position 0 returns 0 only when the error starts with the expected prefix
            // naming the step.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": the error must say which step failed: " << error;
            // Something must follow the prefix: the compile or link log.
            EXPECT_GT(error.size(), std::strlen(c.error)) << c.what << ": the driver's log must follow";
        }
        // Checked after every case, success or failure, so each path must delete the shader
        // objects it made.
        EXPECT_EQ(liveShaders(), before) << c.what << ": a shader object outlived the build";
    }
}

TEST_F(RenderTest, AForgottenStateCacheSetsEveryStateAgainInsteadOfAssumingAFreshContext)
{
    ASSERT_NE(installHeadlessView(8, 8), nullptr);
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(program, nullptr);
    const unsigned char white[4 * 4 * 4] = {255};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithRGBA8888(white, 4, 4, Texture2D::PixelFormat::RGBA8888));

    GL::useProgram(program->getProgram());
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::bindTexture2D(texture->getName());
    // Calls behind the cache's back, as a surface makes when it makes its buffers anew.
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    GL::invalidateStateCache();

    // The same calls as before the reset: a cache that still trusted its old state would skip them
    // and GL would keep program 0 and texture 0.
    GL::useProgram(program->getProgram());
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION);
    GL::bindTexture2D(texture->getName());
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program->getProgram()) << "the program must be used again";
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &current);
    EXPECT_EQ(static_cast<GLuint>(current), texture->getName()) << "the texture must be bound again";
    // Slots 1 and 2 were turned on by the first call; the second asks for position only, so it
    // must turn them off itself rather than assume a fresh context has them off.
    for (GLuint slot : {1u, 2u}) {
        GLint enabled = 1;
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, 0) << "attribute " << slot
                              << " must be turned off, though it was on before the cache forgot";
    }
    texture->release();
}

// Four pixels of RGBA8888, each with its own alpha.
const unsigned char kFourPixels[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};

TEST(ScreenshotFileTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItIs)
{
    TempDir folder;
    // The symbolic link case points at this file; it must read the same afterwards, so a write
    // through the link would show.
    writeFile(folder / "kept.png", "the file a link points at");
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
        mode_t type;
        const char* kind;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }, S_IFDIR, "a folder"},
        {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, S_IFIFO, "a FIFO"},
        {"link", [&](const std::string& p) { return symlink((folder / "kept.png").c_str(), p.c_str()) == 0; }, S_IFLNK,
         "a symbolic link"},
        // A node like /dev/null, which only root may make: the case the old writer destroyed.
        {"device", [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, S_IFCHR,
         "a device"},
    };
    for (const Case& c : cases) {
        const std::string target = folder / c.name;
        // Only making the device node may fail, since that needs root; a failure for any other
        // kind fails the test.
        if (!c.make(target)) {
            EXPECT_STREQ(c.name, "device") << "could not make the " << c.name << " fixture";
            continue;  // device nodes need root
        }
        LogCapture log;
        // A snapshot of the folder, so a temporary file left beside the target would show.
        const std::vector<std::string> namesBefore = folder.names();
        EXPECT_FALSE(Image::saveRGBA8888ToFile(kFourPixels, 2, 2, target)) << c.name << " must be refused";
        log.stop();
        const std::vector<std::string>& lines = log.lines();

        struct stat after {};
        // lstat examines a link itself rather than what it points at, so a link replaced by a
        // regular file would show.
        ASSERT_EQ(lstat(target.c_str(), &after), 0) << c.name << " was removed";
        EXPECT_EQ(after.st_mode & S_IFMT, c.type) << c.name << " was replaced";
        EXPECT_EQ(folder.names(), namesBefore) << c.name << ": the folder must hold what it held";
        EXPECT_EQ(readFile(folder / "kept.png"), "the file a link points at");
        // Exactly one log line, which must name both the target and the kind of file found there.
        ASSERT_EQ(lines.size(), 1u) << c.name << ": one line must say why";
        EXPECT_NE(lines[0].find(target), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.kind), std::string::npos) << lines[0];
    }
}

TEST(ScreenshotFileTest, AnImageReplacesARegularFileWholeAndKeepsItsPermissions)
{
    TempDir folder;
    const std::string target = folder / "shot.png";
    // Longer than the PNG to come, so any tail of the old contents left after it would break the
    // decode below.
    writeFile(target, "an older, longer file that the new image replaces entirely .........................");
    // A mode unlike a new file's default, so keeping the old mode can be told from making a new
    // file.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(Image::saveRGBA8888ToFile(kFourPixels, 2, 2, target));
    // Nothing else may be left, for example a temporary file written beside the target.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"shot.png"}) << "no other file may be left in the folder";
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the replaced file's permissions must be kept";
    Image image;
    const std::string bytes = readFile(target);
    ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
        << "the file must now be the PNG, with nothing of the old file after it";
    EXPECT_TRUE(std::equal(kFourPixels, kFourPixels + 16, image.getData())) << "the pixels must be written as given";

    // A new file gets what any new file gets.
    const mode_t mask = umask(022);
    ASSERT_TRUE(Image::saveRGBA8888ToFile(kFourPixels, 2, 2, folder / "new.png"));
    umask(mask);
    ASSERT_EQ(stat((folder / "new.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);

    // No folder to write in: refused, with the reason.
    LogCapture log;
    EXPECT_FALSE(Image::saveRGBA8888ToFile(kFourPixels, 2, 2, folder / "missing/shot.png"));
    // A target ending in a slash inside a missing folder: also refused, with its own log line.
    EXPECT_FALSE(Image::saveRGBA8888ToFile(kFourPixels, 2, 2, folder / "missing/"));
    log.stop();
    const std::vector<std::string>& lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("No such file or directory"), std::string::npos) << lines[0];
    // Neither refused save may leave anything in the folder.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"new.png", "shot.png"}));
}

// Death tests here run in the "threadsafe" style: the child runs the test again from the
// start, in its own temporary folder. So the child checks everything itself, says on
// stderr what failed, removes its folder and exits 0 when all held.
int childResult(const TempDir& folder, const std::vector<std::string>& failures)
{
    // The child's verdict reaches the parent only through its exit code, so each failure is
    // printed to stderr for the parent's output.
    for (const std::string& failure : failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::error_code ignored;
    // The child ends with std::_Exit, which runs no destructors, so its TempDir would stay behind
    // unless removed here; errors in removing are ignored.
    std::filesystem::remove_all(folder.path(), ignored);
    return failures.empty() ? 0 : 1;
}

TEST(ScreenshotFileTest, AWriteThatFailsHalfwayLeavesTheOldFileAndNoNewOne)
{
    // In this style the child runs the test binary again up to this test, so it makes its own
    // folder and fixture file.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir folder;
    const std::string target = folder / "shot.png";
    const std::string old = "the screenshot of yesterday";
    writeFile(target, old);
    // Random pixels do not compress: the PNG is far beyond the file size limit set in the child.
    std::vector<unsigned char> noise(256 * 256 * 4);
    // A fixed seed and a multiply-add step give the same noise every run; bits from 16 up are
    // taken for each byte.
    unsigned state = 12345;
    for (unsigned char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    auto saveBeyondTheFileSizeLimit = [&] {
        signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
        // 4096 bytes is far below what a 256 x 256 PNG of noise needs, so the write must fail
        // partway.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        const bool saved = Image::saveRGBA8888ToFile(noise.data(), 256, 256, target);
        log.stop();
        const std::vector<std::string>& lines = log.lines();
        std::vector<std::string> failures;
        if (saved)
            failures.push_back("a write beyond the file size limit reported success");
        if (lines.empty() || lines.back().find("File too large") == std::string::npos)
            failures.push_back("no log line said the file was too large");
        if (readFile(target) != old)
            failures.push_back("the old file was not left as it was");
        if (folder.names() != std::vector<std::string>{"shot.png"})
            failures.push_back("the unfinished file was left in the folder");
        return childResult(folder, failures);
    };
    // EXPECT_EXIT runs the lambda in a child, and std::_Exit passes its result straight out as the
    // exit code; the empty pattern accepts any stderr, leaving the verdict to the code.
    EXPECT_EXIT(std::_Exit(saveBeyondTheFileSizeLimit()), testing::ExitedWithCode(0), "");
}

TEST_F(RenderTest, TheSavedFrameIsOpaqueAsTheWindowShowsIt)
{
    GLView* view = installHeadlessView(8, 8);
    ASSERT_NE(view, nullptr);
    view->setDesignResolutionSize(8, 8, ResolutionPolicy::SHOW_ALL);
    Scene* scene = Scene::create();
    // Half-transparent alpha, kept in the framebuffer because the quad is drawn without blending.
    scene->addChild(QuadNode::create(Color4B(40, 80, 120, 128), Size(4, 8)));  // drawn without blending
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    const std::vector<unsigned char> frame = view->getEAGLView()->readPixels();
    ASSERT_EQ(pixelAt(frame, 8, 1, 4), (Pixel{40, 80, 120, 128})) << "the framebuffer keeps the drawn alpha";

    TempDir folder;
    ASSERT_TRUE(view->saveFrameToPNG(folder / "frame.png"));
    Image image;
    const std::string bytes = readFile(folder / "frame.png");
    ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    const std::vector<unsigned char> saved(image.getData(), image.getData() + 8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Pixel s = pixelAt(saved, 8, x, y);
            const Pixel f = pixelAt(frame, 8, x, y);
            // Every pixel, cleared area included, must keep its colour and have alpha 255.
            EXPECT_EQ(s, (Pixel{f.r, f.g, f.b, 255})) << "at (" << x << "," << y << "): the colour, fully opaque";
        }
    }
}

TEST_F(RenderTest, AFrameWhoseMemoryCannotBeHadIsNotSavedAndTheProcessGoesOn)
{
#if defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP ends the test here, before the child is started.
    GTEST_SKIP() << "the sanitizer's allocator reserves address space beyond any limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir folder;
    const std::string target = folder / "frame.png";
    // In a child process: 0 when the save failed and said why, and the process went on.
    auto saveWithoutTheMemoryForAFrame = [&] {
        // 2048 * 2048 pixels at four bytes each: 16 MiB for one read-back frame.
        GLView* view = installHeadlessView(2048, 2048);  // 16 MiB a frame
        if (view == nullptr)
            return childResult(folder, {"no view"});
        Director::getInstance()->mainLoop();
        LogCapture log;
        // Room for a little more than the process has now, not for another frame.
        long pages = 0;
        // The first field of statm is the process's total size in pages.
        std::ifstream("/proc/self/statm") >> pages;
        // The current size plus 4 MiB: room for a little growth but not for another 16 MiB frame.
        const rlim_t room = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 4 * 1024 * 1024;
        const rlimit limit{room, room};
        // Limits address space, so the allocation to read the frame back must fail.
        setrlimit(RLIMIT_AS, &limit);
        const bool saved = view->saveFrameToPNG(target);
        log.stop();
        // The expected log line names the frame's size.
        const bool said = log.contains("no memory to read back a 2048x2048 frame");
        std::vector<std::string> failures;
        if (saved)
            failures.push_back("a frame without memory to read it reported saved");
        if (!said)
            failures.push_back("no log line said the memory was missing");
        if (!folder.names().empty())
            failures.push_back("a file was written");
        return childResult(folder, failures);
    };
    EXPECT_EXIT(std::_Exit(saveWithoutTheMemoryForAFrame()), testing::ExitedWithCode(0), "");
}

}  // namespace
