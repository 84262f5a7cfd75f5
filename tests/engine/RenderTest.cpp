// The GL path, headless: views and the show-all fit, drawing through the
// director and renderer into the EGL framebuffer, textures and the texture cache.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "EngineTestSupport.h"
#include "QuadNode.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramState.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTextureCache.h"
#include "renderer/ccGLStateCache.h"

USING_NS_CC;

namespace {

using RenderTest = EngineTest;

// Frame 960 x 640 against design 1136 x 640: the horizontal ratio is 960 / 1136 ≈ 0.845 and the
// vertical ratio is 640 / 640 = 1. Show-all keeps the smaller ratio, so the picture is 960 x
// ≈540.8 pixels with ≈49.6-pixel bars above and below.
TEST_F(RenderTest, ShowAllFitsTheDesignAreaWithBarsOnOneAxis)
{
    GLView* view = installHeadlessView(960, 640);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(960, 640)) << "the frame must be the view's pixel size";
    EXPECT_EQ(view->getDesignResolutionSize(), Size(960, 640)) << "the design size starts as the frame size";

    // From here on the director's window size must be the design size, not the frame, as the check
    // on getWinSize shows.
    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::SHOW_ALL);
    const float scale = 960.0f / 1136.0f;
    EXPECT_FLOAT_EQ(view->getScaleX(), scale) << "show-all must scale by the smaller ratio";
    EXPECT_FLOAT_EQ(view->getScaleY(), scale) << "show-all must scale both axes alike";
    const Rect& vp = view->getViewPortRect();
    EXPECT_FLOAT_EQ(vp.origin.x, 0.0f) << "no bars left and right";
    EXPECT_FLOAT_EQ(vp.size.width, 960.0f);
    EXPECT_FLOAT_EQ(vp.size.height, 640.0f * scale);
    EXPECT_FLOAT_EQ(vp.origin.y, (640.0f - 640.0f * scale) / 2.0f) << "equal bars above and below";
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1136, 640)) << "scripts lay out against the design size";

    // Each call has a zero side, so neither may change the design size or the policy; the second
    // also checks that its EXACT_FIT is not taken up.
    view->setDesignResolutionSize(0, 480, ResolutionPolicy::SHOW_ALL);
    view->setDesignResolutionSize(800, 0, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1136, 640)) << "a zero width or height must be ignored";
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_FLOAT_EQ(view->getScaleX(), scale);

    // A touch at the top of the picture (below the top bar) is the design area's top edge.
    float x = 480.0f;
    // vp is a reference to the view's viewport and still holds the show-all rectangle here. Its
    // origin.y (≈49.6) is the top bar's height, and touch coordinates count down from the top.
    float y = vp.origin.y;
    intptr_t id = 0;
    // Worked: x 480 / 0.845 = 568, the design centre. y ≈49.6 lies on the picture's top row, which
    // is design height 640. Begin and end pass the same identifier, so the end matches the touch
    // that began.
    view->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_TRUE(view->isTouchDown());
    EXPECT_NEAR(view->getLastTouchLocation().x, 568.0f, 1e-3) << "touches must be converted to design coordinates";
    EXPECT_NEAR(view->getLastTouchLocation().y, 640.0f, 1e-3) << "design y runs upwards from the bottom";
    view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_FALSE(view->isTouchDown());

    // The surface is resized (a window resize or rotation): the next frame fits the design area anew.
    view->getEAGLView()->setFrameSize(568, 640);
    // The checks follow a drawn frame. New fit: 568 / 1136 = 0.5 against 640 / 640 = 1 gives scale
    // 0.5, a picture 320 pixels high, and bars of (640 − 320) / 2 = 160.
    Director::getInstance()->drawScene();
    EXPECT_EQ(view->getFrameSize(), Size(568, 640)) << "the frame must follow the surface's new size";
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f) << "show-all must be recomputed for the new frame";
    EXPECT_FLOAT_EQ(view->getViewPortRect().origin.y, 160.0f) << "the bars must be recomputed for the new frame";
}

// Design 80 x 60 in a 160 x 120 frame gives ratio 2 on both axes, so there are no bars and each
// design unit covers two pixels.
TEST_F(RenderTest, SceneIsDrawnThroughDirectorAndRendererIntoTheHeadlessFramebuffer)
{
    GLView* view = installHeadlessView(160, 120);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->getEAGLView()->isHeadless());
    view->setDesignResolutionSize(80, 60, ResolutionPolicy::SHOW_ALL);  // scale 2

    Scene* scene = Scene::create();
    // Red covers the left half; green overlaps its right part but sits lower in global Z,
    // and blue sits higher: queue order must not decide, global Z must.
    QuadNode* red = QuadNode::create(Color4B(255, 0, 0, 255), Size(40, 60));
    QuadNode* green = QuadNode::create(Color4B(0, 255, 0, 255), Size(20, 30));
    QuadNode* blue = QuadNode::create(Color4B(0, 0, 255, 255), Size(10, 10));
    green->setPosition(30, 0);
    green->setGlobalZOrder(-1);
    blue->setPosition(0, 50);
    blue->setGlobalZOrder(1);
    // Children are added blue, red, green, so add order alone would put green on top of red and
    // red on top of blue. The expected pixels only hold if global Z reorders the commands.
    scene->addChild(blue);
    scene->addChild(red);
    scene->addChild(green);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();

    Renderer* renderer = Director::getInstance()->getRenderer();
    // Three quads give three batches, and four vertices per quad give 12.
    EXPECT_EQ(renderer->getDrawnBatches(), 3) << "each queued command must have run once";
    EXPECT_EQ(renderer->getDrawnVertices(), 12);
    EXPECT_EQ(renderer->getQueuedCommandCount(), 0u) << "the queue must be empty after rendering";
    EXPECT_EQ(view->getEAGLView()->getPresentedFrames(), 1u) << "the frame must be presented";

    // The buffer is RGBA, 4 bytes per pixel. pixelAt indexes rows from the top, which is why the
    // checks below pass y counted downward.
    const std::vector<unsigned char> pixels = view->getEAGLView()->readPixels();
    ASSERT_EQ(pixels.size(), 160u * 120u * 4u);
    // The lambda compares all four channels and prints them as numbers when they differ.
    auto expectColour = [&](int x, int yTop, Pixel want, const char* what) {
        const Pixel p = pixelAt(pixels, 160, x, yTop);
        EXPECT_TRUE(p.r == want.r && p.g == want.g && p.b == want.b && p.a == want.a)
            << what << ": pixel (" << x << "," << yTop << ") is " << p.r << "," << p.g << "," << p.b << ","
            << p.a;
    };
    // Design (x, y) maps to pixel (2x, 120 - 2y) from the top.
    expectColour(20, 60, {255, 0, 0, 255}, "red quad");
    // Design (35, 5) lies where red (x 0..40) and green (x 30..50, y 0..30) overlap.
    expectColour(70, 110, {255, 0, 0, 255}, "red drawn over green, which has the lower global Z");
    // Design (45, 5) is inside green and right of red.
    expectColour(90, 110, {0, 255, 0, 255}, "green where nothing covers it");
    // Design (5, 55) is inside blue (y 50..60) and red.
    expectColour(10, 10, {0, 0, 255, 255}, "blue drawn over red, higher global Z; top row first");
    // Design (75, 55) is inside no quad.
    expectColour(150, 10, {0, 0, 0, 255}, "clear colour outside the quads");

    const std::string png = (std::filesystem::temp_directory_path() / "h2_render_test_frame.png").string();
    ASSERT_TRUE(view->saveFrameToPNG(png)) << "the frame must be written to PNG";
    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(png)) << "the written frame must decode";
    EXPECT_EQ(image->getWidth(), 160);
    EXPECT_EQ(image->getHeight(), 120);
    // The decoded image is compared byte for byte with the framebuffer read, so the PNG must keep
    // the same top-down row order and all four channels.
    const std::vector<unsigned char> decoded(image->getData(), image->getData() + 160 * 120 * 4);
    EXPECT_TRUE(decoded == pixels) << "the PNG must hold the frame, top row first";
    image->release();
    // The temporary PNG is deleted, so later runs start without it.
    std::remove(png.c_str());
}

// Writes a PNG of one colour into a fresh resource folder and returns the folder.
std::string writeImageFolder(const char* name, const unsigned char rgba[4])
{
    // Every call uses this same directory. Setting it as the default resource root below lets
    // later lookups by bare file name find the image.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "h2_engine_textures";
    std::filesystem::create_directories(dir);
    // The image is 4 x 4 RGBA, 64 bytes; each 4-byte slot gets a copy of the given colour.
    std::vector<unsigned char> pixels(4 * 4 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::copy(rgba, rgba + 4, pixels.begin() + static_cast<std::ptrdiff_t>(i));
    Image* image = new Image();
    EXPECT_TRUE(image->initWithRGBA8888(pixels.data(), 4, 4));
    EXPECT_TRUE(image->saveToFile((dir / name).string())) << "the fixture image must be written";
    image->release();
    FileUtils::getInstance()->setDefaultResourceRootPath(dir.string());
    return dir.string();
}

TEST_F(RenderTest, DefaultPixelFormatRGBA4444IsHonouredForTexturesFromImages)
{
    GLView* view = installHeadlessView(16, 16);
    ASSERT_NE(view, nullptr);
    const unsigned char colour[4] = {0x87, 0x3C, 0xF1, 0xFF};
    writeImageFolder("c4444.png", colour);

    // The default alpha format is global state. It stays set for the addImage call and is
    // overwritten by each case in the loop below.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage("c4444.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA4444)
        << "a texture made from an image must take the default alpha pixel format";

    Scene* scene = Scene::create();
    // A white vertex colour lets the texture's texels reach the framebuffer unchanged.
    scene->addChild(QuadNode::create(Color4B(255, 255, 255, 255), Size(16, 16), texture));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    const Pixel p = pixelAt(view->getEAGLView()->readPixels(), 16, 8, 8);
    // 4 bits per channel: 0x87 -> 0x8 -> 0x88, 0x3C -> 0x3 -> 0x33, 0xF1 -> 0xF -> 0xFF.
    EXPECT_EQ(p.r, 0x88) << "the texture must be uploaded with 4 bits per channel";
    EXPECT_EQ(p.g, 0x33) << "the texture must be uploaded with 4 bits per channel";
    EXPECT_EQ(p.b, 0xFF) << "the texture must be uploaded with 4 bits per channel";

    struct FormatCase {
        Texture2D::PixelFormat format;
        Texture2D::PixelFormat expected;
    };
    // AUTO must resolve to RGBA8888 for this image, while an explicit RGB565 is kept even though
    // the source has an alpha channel.
    const FormatCase formats[] = {
        {Texture2D::PixelFormat::AUTO, Texture2D::PixelFormat::RGBA8888},
        {Texture2D::PixelFormat::RGBA8888, Texture2D::PixelFormat::RGBA8888},
        {Texture2D::PixelFormat::RGB565, Texture2D::PixelFormat::RGB565},
    };
    // One decoded image is uploaded once per case; each texture is released inside the loop, and
    // the image after it.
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
    const std::string dir = writeImageFolder("shared.png", colour);
    {
        FILE* bad = std::fopen((std::filesystem::path(dir) / "broken.png").c_str(), "wb");
        ASSERT_NE(bad, nullptr);
        // The data opens with the real PNG signature followed by text, so it gets past a signature
        // check and must fail later in decoding.
        std::fputs("\x89PNG\r\n\x1a\n this is not really a png", bad);
        std::fclose(bad);
    }
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Log lines written from here on are the ones logContains searches below.
    recordLog();

    Texture2D* first = cache->addImage("shared.png");
    ASSERT_NE(first, nullptr);
    // A second lookup by the same name must return the same pointer instead of a new texture.
    EXPECT_EQ(cache->addImage("shared.png"), first) << "the same image must be loaded once and shared";
    // The width is 4 pixels, the size writeImageFolder writes.
    EXPECT_EQ(first->getPixelsWide(), 4);

    // Both failed loads must leave no cache entry, or the texture counts after the purges below
    // would be higher.
    EXPECT_EQ(cache->addImage("no_such_image.png"), nullptr) << "a missing image must give null";
    EXPECT_TRUE(logContains("no_such_image.png")) << "the log must name the missing file";
    EXPECT_EQ(cache->addImage("broken.png"), nullptr) << "an image that does not decode must give null";
    EXPECT_TRUE(logContains("broken.png")) << "the log must name the file that failed";

    // The extra retain makes the texture shared. The first purge must keep it (count 1); after the
    // release only the cache owns it, and the second purge must drop it (count 0).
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
    // sizeof includes the string's terminating zero byte, so the decoder sees 15 bytes.
    EXPECT_FALSE(image.initWithImageData(notPng, sizeof(notPng))) << "non-PNG data must be refused";
    EXPECT_FALSE(image.initWithImageData(nullptr, 0));
    // A valid PNG header claiming 100000 x 1 pixels, then nothing: refused before any allocation.
    const unsigned char huge[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 1, 0x86, 0xA0, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x5D, 0x7E, 0x16, 0xD5};
    EXPECT_FALSE(image.initWithImageData(huge, sizeof(huge))) << "an image over the size cap must be refused";
    // Width 0 shows that the refused load left no partial state behind.
    EXPECT_EQ(image.getWidth(), 0) << "a refused image must leave the object empty";

    // A real PNG cut short inside its pixel data.
    std::vector<unsigned char> pixels(32 * 32 * 4);
    // Multiplying by 31 and truncating to a byte makes neighbouring bytes differ, so a swapped
    // channel or shifted row breaks the round-trip comparison.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 31u);
    Image source;
    ASSERT_TRUE(source.initWithRGBA8888(pixels.data(), 32, 32));
    const std::string png = (std::filesystem::temp_directory_path() / "h2_truncated.png").string();
    ASSERT_TRUE(source.saveToFile(png));
    FILE* f = std::fopen(png.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The buffer is read to at most 64 KiB and then shrunk to the byte count actually read.
    std::vector<unsigned char> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    std::remove(png.c_str());
    Image whole;
    ASSERT_TRUE(whole.initWithImageData(bytes.data(), bytes.size())) << "the saved PNG must decode";
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), whole.getData())) << "save and load must round-trip";
    Image cut;
    // Half of the file's length cuts it partway through its data chunk, so the decoder must fail
    // rather than return a partial image.
    EXPECT_FALSE(cut.initWithImageData(bytes.data(), bytes.size() / 2)) << "a truncated PNG must be refused";

    // The target directory does not exist, so the write must report failure instead of succeeding
    // silently.
    EXPECT_FALSE(source.saveToFile("/nonexistent-dir/x.png")) << "an unwritable path must give false";
}

}  // namespace

namespace {

using ContextTest = EngineTest;

// Two contexts are made one after the other; objects from the first are kept alive across
// destroyInstance and released only while the second is current.
TEST_F(ContextTest, ObjectsOfAGoneContextNeverDeleteObjectsOfTheNextOne)
{
    const unsigned char white[4 * 4 * 4] = {255};
    ASSERT_NE(installHeadlessView(8, 8), nullptr);
    auto* oldTexture = new Texture2D();
    ASSERT_TRUE(oldTexture->initWithRGBA8888(white, 4, 4, Texture2D::PixelFormat::RGBA8888));
    GLProgram* oldProgram = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_NE(oldProgram, nullptr);
    oldProgram->retain();
    // oldTexture was made with new and oldProgram is retained, so both outlive the director and
    // its context.
    Director::destroyInstance();  // the view and its context go away; the objects outlive them

    ASSERT_NE(installHeadlessView(8, 8), nullptr);
    auto* newTexture = new Texture2D();
    ASSERT_TRUE(newTexture->initWithRGBA8888(white, 4, 4, Texture2D::PixelFormat::RGBA8888));
    GLProgram* newProgram = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_NE(newProgram, nullptr);
    // A program from the old context's cache must not be handed back for the new one.
    ASSERT_NE(newProgram, oldProgram) << "a new context must get its own programs";

    // If releasing these deleted their GL names in the current context, any name the new context
    // had reused would be deleted. glIsTexture and glIsProgram check that the new names are still
    // live.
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
    // The headless preference is set only while the view is made and is reset right after, so it
    // does not carry into later view creation.
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
    CCEAGLView* eaglview = CCEAGLView::viewWithFrame(CGRectMake(0, 0, 96, 64), kEAGLColorFormatRGBA8,
                                                     GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
    ASSERT_NE(eaglview, nullptr);
    // Wrapping an existing surface must take its size as both the frame and the starting design
    // size.
    GLView* view = GLView::createWithEAGLView(eaglview);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(96, 64)) << "the frame must be the wrapped view's size";
    EXPECT_EQ(view->getDesignResolutionSize(), Size(96, 64)) << "the design size must start as the view's size";
    EXPECT_EQ(view->getEAGLView(), eaglview);
    // Wrapping registers the GLView as the surface's touch delegate.
    EXPECT_EQ(eaglview->getTouchDelegate(), view) << "the view's touches must reach the engine";
    Director::getInstance()->setOpenGLView(view);
    Director::getInstance()->runWithScene(Scene::create());
    // One main-loop pass must present exactly one frame on the wrapped surface.
    Director::getInstance()->mainLoop();
    EXPECT_EQ(eaglview->getPresentedFrames(), 1u);

    // Deleting the surface before the GLView must clear the view's pointer to it and stop drawing,
    // as the checks below require.
    delete eaglview;  // the shell's view goes first
    EXPECT_FALSE(view->isOpenGLReady()) << "a view whose surface is gone must not draw";
    EXPECT_EQ(view->getEAGLView(), nullptr);
    // A main-loop pass with no surface must not reach GL.
    Director::getInstance()->mainLoop();  // no GL and no crash
    // With no surface there is no frame to save, so this returns false before the path is used.
    EXPECT_FALSE(view->saveFrameToPNG("/nonexistent/never.png"));
}

}  // namespace
