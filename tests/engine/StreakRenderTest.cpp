// The streak drawn for real: a scene with a textured streak rendered through the
// director, the renderer and the streak's draw callback into a headless GL
// framebuffer, then read back.
#include <vector>

#include <gtest/gtest.h>

#include "2d/CCScene.h"
#include "CCEAGLView.h"
#include "CCMotionStreak.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "platform/CCGLView.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"

using namespace cocos2d;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr float HEAD_X = 240.0f;
constexpr float HEAD_Y = 100.0f;

struct Pixel {
    int r, g, b, a;
};

class StreakRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
        _view = GLView::createWithRect("streak render", Rect(0, 0, WIDTH, HEIGHT));
        ASSERT_NE(_view, nullptr) << "no headless GL view";
        _director = Director::getInstance();
        _director->setOpenGLView(_view);
        _director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));

        // A small opaque white texture: the strip shows its vertex colours.
        const std::vector<unsigned char> white(4 * 4 * 4, 255);
        _texture = new Texture2D();
        ASSERT_TRUE(_texture->initWithRGBA8888(white.data(), 4, 4, Texture2D::PixelFormat::RGBA8888));

        // fade 0.1: 8 points; minSeg -1 with stroke 20: _minSeg 16, a step of 20.9 px.
        _streak = MotionStreak::create(0.1f, -1.0f, 20.0f, Color3B(255, 255, 255), _texture);
        _streak->setPosition(HEAD_X, HEAD_Y);
        Scene* scene = Scene::create();
        scene->addChild(_streak);
        _director->runWithScene(scene);
    }

    void TearDown() override
    {
        if (_texture)
            _texture->release();
        if (_director)
            _director->end();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            _director->drawScene();
            PoolManager::getInstance()->getCurrentPool()->clear();
        }
    }

    // (x, y) in the scene's coordinates, origin bottom-left.
    Pixel at(const std::vector<unsigned char>& rgba, int x, int y) const
    {
        const size_t row = static_cast<size_t>(HEIGHT - 1 - y);
        const unsigned char* p = rgba.data() + 4 * (row * WIDTH + static_cast<size_t>(x));
        return Pixel{p[0], p[1], p[2], p[3]};
    }

    static bool isBlack(const Pixel& p) { return p.r == 0 && p.g == 0 && p.b == 0; }

    GLView* _view = nullptr;
    Director* _director = nullptr;
    Texture2D* _texture = nullptr;
    MotionStreak* _streak = nullptr;
};

}  // namespace

TEST_F(StreakRender, FullTrailDrawsOneTaperedStripLeftOfTheHead)
{
    frames(12);
    ASSERT_EQ(_streak->getNuPoints(), 8u) << "the trail should be full after a dozen frames";

    Renderer* renderer = _director->getRenderer();
    EXPECT_EQ(renderer->getDrawnBatches(), 1) << "a streak is drawn with exactly one draw call";
    EXPECT_EQ(renderer->getDrawnVertices(), 16) << "a streak of n points draws 2n vertices";

    const std::vector<unsigned char> rgba = _view->getEAGLView()->readPixels();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(WIDTH * HEIGHT * 4));

    const Vec2* points = _streak->getPoints();
    // Between points 4 and 6 the alpha is 255: the strip must show there, at its centre line
    // and a few pixels off it (the half width is still above 4 there).
    for (float t : {0.25f, 0.5f, 0.75f}) {
        const int x = static_cast<int>(points[4].x + (points[6].x - points[4].x) * t);
        for (int dy : {-3, 0, 3}) {
            const Pixel p = at(rgba, x, static_cast<int>(HEAD_Y) + dy);
            EXPECT_GT(p.g, 200) << "strip missing at (" << x << ", " << HEAD_Y + dy << ")";
            EXPECT_GT(p.b, 200) << "strip missing at (" << x << ", " << HEAD_Y + dy << ")";
            EXPECT_GT(p.r, 150) << "strip colour wrong at (" << x << ", " << HEAD_Y + dy << ")";
        }
    }
    // Red falls toward the head: nearer the head the strip is less red than at point 4.
    const Pixel older = at(rgba, static_cast<int>(points[4].x) + 1, static_cast<int>(HEAD_Y));
    const Pixel newer = at(rgba, static_cast<int>(points[6].x) - 1, static_cast<int>(HEAD_Y));
    EXPECT_GT(older.r, newer.r) << "the red ramp along the trail is not drawn";

    // Nothing beyond the strip: above and below it, right of the head, left of the oldest point.
    const int midX = static_cast<int>((points[2].x + points[6].x) / 2);
    EXPECT_TRUE(isBlack(at(rgba, midX, static_cast<int>(HEAD_Y) + 15))) << "drawn above the strip";
    EXPECT_TRUE(isBlack(at(rgba, midX, static_cast<int>(HEAD_Y) - 15))) << "drawn below the strip";
    EXPECT_TRUE(isBlack(at(rgba, static_cast<int>(HEAD_X) + 10, static_cast<int>(HEAD_Y))))
        << "drawn right of the head";
    EXPECT_TRUE(isBlack(at(rgba, static_cast<int>(points[0].x) - 10, static_cast<int>(HEAD_Y))))
        << "drawn left of the oldest point";
    // The oldest point has alpha 0: the strip fades out toward it.
    const Pixel oldest = at(rgba, static_cast<int>(points[0].x) + 1, static_cast<int>(HEAD_Y));
    EXPECT_LT(oldest.g, 20) << "the oldest end of the strip should be nearly transparent";
}

TEST_F(StreakRender, FewerThanTwoPointsDrawNothing)
{
    frames(12);
    _streak->reset();
    frames(1);  // the update appends the head: one point
    ASSERT_EQ(_streak->getNuPoints(), 1u);
    Renderer* renderer = _director->getRenderer();
    EXPECT_EQ(renderer->getDrawnBatches(), 0) << "a one-point streak made a draw call";
    EXPECT_EQ(renderer->getDrawnVertices(), 0);

    const std::vector<unsigned char> rgba = _view->getEAGLView()->readPixels();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(WIDTH * HEIGHT * 4));
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            ASSERT_TRUE(isBlack(at(rgba, x, y))) << "pixel (" << x << ", " << y << ") drawn with one point";
}
