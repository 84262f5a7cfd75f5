// The game's motion-streak node: creation, the head and mode setters, the
// per-frame trail rule and the strip's drawing.
//
// Precision: coordinates and members are floats. Steps, thresholds and bends are
// evaluated in double from the widened floats and rounded once where they are
// stored; everything else stays in single precision. The values that result
// (e.g. a sideways step of S * 0.9799999999999999 rather than S * 0.98) are
// what the game was tuned against. They also depend on no multiply and add
// being fused: the build compiles with -ffp-contract=off.
#include "CCMotionStreak.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "CCVertexLineToPolygon.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramState.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "renderer/ccGLStateCache.h"

NS_CC_BEGIN

namespace {

const float POINTS_PER_SECOND = 60.0f;

const double STEP = 1.96;                  // K1 = S * STEP: the layout step
const double STAND_STEP = 3.77;            // head-move threshold factor; K2 = S * STAND_STEP
const double BEND_THRESHOLD = 7.54;        // a head move beyond m * 7.54 bends the trail
const double BEND_X = 0.9799999999999999;  // 1.96 * sin 30deg, evaluated in double
const double BEND_Y = 1.6974097914175;     // 1.96 * cos 30deg
const float STRIP_END_HALF_WIDTH = 3.0f;

// (int)(fade * 60) + 2, the product in single precision, truncated toward zero. A fade
// that gives a negative count, is not a number, or whose product does not fit an int
// gives 0: an empty trail that never draws.
unsigned int capacityForFade(float fade)
{
    const float points = fade * POINTS_PER_SECOND;
    // -2^31 and 2^31 are exact floats; a product that is not a number fails both tests.
    if (!(points > -2147483648.0f && points < 2147483648.0f)) {
        return 0;
    }
    // The largest float below 2^31 is 2^31 - 128, so adding 2 cannot overflow.
    const int count = static_cast<int>(points) + 2;
    return count < 0 ? 0u : static_cast<unsigned int>(count);
}

// Uninitialised room for perPoint values of T per trail point, or null when the size
// does not fit size_t or the memory cannot be had. Nothing is constructed, so a large
// trail costs no page until the trail writes it.
template <typename T>
T* allocatePerPoint(unsigned int points, size_t perPoint)
{
    if (points > std::numeric_limits<size_t>::max() / sizeof(T) / perPoint) {
        return nullptr;
    }
    return static_cast<T*>(::operator new[](static_cast<size_t>(points) * perPoint * sizeof(T), std::nothrow));
}

template <typename T>
void freeArray(T*& array)
{
    ::operator delete[](array);
    array = nullptr;
}

float roundedDifference(float x, double k)
{
    return static_cast<float>(static_cast<double>(x) - k);
}
float roundedSum(float x, double k)
{
    return static_cast<float>(static_cast<double>(x) + k);
}

}  // namespace

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& path)
{
    MotionStreak* streak = new MotionStreak();
    streak->initWithFade(fade, minSeg, stroke, color, path);
    streak->autorelease();
    return streak;
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    MotionStreak* streak = new MotionStreak();
    streak->initWithFade(fade, minSeg, stroke, color, texture);
    streak->autorelease();
    return streak;
}

MotionStreak::MotionStreak() : _blendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED) {}

MotionStreak::~MotionStreak()
{
    CC_SAFE_RELEASE(_texture);
    freeTrail();
}

void MotionStreak::freeTrail()
{
    freeArray(_pointVertexes);
    freeArray(_vertices);
    freeArray(_texCoords);
    freeArray(_colorPointer);
}

void MotionStreak::allocateTrail(unsigned int points, float fade)
{
    // A second initialisation must not leak the first one's arrays.
    freeTrail();
    _maxPoints = 0;
    if (points == 0) {
        return;
    }
    _pointVertexes = allocatePerPoint<Vec2>(points, 1);
    _vertices = allocatePerPoint<Vec2>(points, 2);
    _texCoords = allocatePerPoint<Tex2F>(points, 2);
    _colorPointer = allocatePerPoint<GLubyte>(points, 8);
    if (!_pointVertexes || !_vertices || !_texCoords || !_colorPointer) {
        freeTrail();
        log("cocos2d: MotionStreak: no memory for a trail of %u points (fade %g s); the streak stays empty", points,
            static_cast<double>(fade));
        return;
    }
    // Zero-filled: colour bytes the trail has not written yet draw as transparent black.
    std::memset(_colorPointer, 0, static_cast<size_t>(points) * 8);
    _maxPoints = points;
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path);
    initWithFade(fade, minSeg, stroke, color, texture);
    return true;
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    Node::setPosition(Vec2::ZERO);
    setAnchorPoint(Vec2::ZERO);
    ignoreAnchorPointForPosition(true);

    _startingPositionInitialized = false;
    streakColor = color;
    _positionR = Vec2::ZERO;
    _fastMode = true;

    const float seg = (minSeg == -1.0f) ? stroke / 5.0f : minSeg;
    _minSeg = seg * seg;
    _stroke = stroke;

    // A capacity the memory cannot hold leaves the trail empty, like a negative one.
    allocateTrail(capacityForFade(fade), fade);
    _nuPoints = 0;

    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    Node::setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    setTexture(texture);
    setColor(color);
    Node::scheduleUpdate();
    return true;
}

void MotionStreak::markStart()
{
    if (!_startingPositionInitialized) {
        _startingPositionInitialized = true;
    }
}

void MotionStreak::setPosition(const Vec2& position)
{
    markStart();
    _positionR = position;
}

const Vec2& MotionStreak::getPosition() const
{
    return _positionR;
}

void MotionStreak::setPosition(float x, float y)
{
    markStart();
    _positionR.x = x;
    _positionR.y = y;
}

void MotionStreak::getPosition(float* x, float* y) const
{
    *x = _positionR.x;
    *y = _positionR.y;
}

void MotionStreak::setPositionX(float x)
{
    markStart();
    if (x == 1.0f) {
        streakMode = 1;
    } else if (x == 2.0f) {
        streakMode = 2;
    } else {
        _positionR.x = x;
    }
}

float MotionStreak::getPositionX() const
{
    return _positionR.x;
}

void MotionStreak::setPositionY(float y)
{
    markStart();
    _positionR.y = y;
}

float MotionStreak::getPositionY() const
{
    return _positionR.y;
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // A streak whose image could not be loaded has nothing to draw with.
    if (_nuPoints < 2 || _texture == nullptr) {
        return;
    }
    _customCommand.init(_globalZOrder);
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void MotionStreak::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (program == nullptr || _texture == nullptr) {
        return;
    }
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::bindTexture2D(_texture->getName());

    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, _vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoords);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, _colorPointer);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(_nuPoints * 2));

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(static_cast<ssize_t>(_nuPoints) * 2);
}

void MotionStreak::update(float /*delta*/)
{
    // One step per frame, whatever time has passed.
    if (!_startingPositionInitialized) {
        return;
    }
    _fastMode = false;

    if (_nuPoints > _maxPoints) {
        _nuPoints = _maxPoints;
    }
    const unsigned int n = _nuPoints;
    const unsigned int capacity = _maxPoints;

    // The segment unit; the stand flag shortens it to two thirds.
    const float unit =
        streakStand ? static_cast<float>((static_cast<double>(_minSeg) + static_cast<double>(_minSeg)) / 3.0) : _minSeg;
    const double s = unit;
    const double m = _minSeg;
    const double k1 = s * STEP;
    const double k2 = s * STAND_STEP;
    const double k3 = k1 + k1;
    const double kx = s * BEND_X;
    const double ky = s * BEND_Y;

    Vec2* points = _pointVertexes;
    const Vec2 head = _positionR;

    // Sets the node colour and the RGB of point i's two strip vertices; red falls by 6
    // per index, wrapping modulo 256.
    auto colourPoint = [this](unsigned int i) {
        const Color3B c(static_cast<GLubyte>(streakColor.r - 6u * i), streakColor.g, streakColor.b);
        setColor(c);
        GLubyte* bytes = _colorPointer + 8 * i;
        bytes[0] = bytes[4] = c.r;
        bytes[1] = bytes[5] = c.g;
        bytes[2] = bytes[6] = c.b;
    };

    if (n < capacity) {
        // Growing: append the head, drift the older points left, pass heights back one point.
        points[n] = head;
        if (n == 0) {
            _nuPoints = 1;
        } else {
            for (unsigned int i = 0; i < n; ++i) {
                colourPoint(i);
                points[i].x = roundedDifference(points[i].x, k1);
                points[i].y = points[i + 1].y;

                // Alpha rises from 0 at the oldest point to 255 at the middle index.
                GLubyte alpha = 255;
                if (static_cast<double>(i) <= static_cast<double>(capacity) * 0.5) {
                    const float share = static_cast<float>(static_cast<double>(i + i) / static_cast<double>(capacity));
                    alpha = static_cast<GLubyte>(share * 255.0f);
                }
                _colorPointer[8 * i + 3] = alpha;
                _colorPointer[8 * i + 7] = alpha;
            }
            _nuPoints = n + 1;
        }
    } else {
        // Full: follow the head's horizontal move, bend on a fast vertical one, then lay out.
        if (n >= 2) {
            const float dx = head.x - points[n - 1].x;
            const float dy = head.y - points[n - 1].y;
            const double moveLimit = STAND_STEP * m;
            if (dy > moveLimit || dy < -moveLimit) {
                points[n - 1].y = points[n - 1].y + dy;
            }

            const double bendLimit = BEND_THRESHOLD * m;
            auto bendSideways = [this, points, kx](unsigned int j) {
                if (streakMode == 2) {
                    points[j - 1].x = roundedDifference(points[j].x, kx);
                } else if (streakMode == 1) {
                    points[j - 1].x = roundedSum(points[j].x, kx);
                }
            };
            for (unsigned int j = n - 1; j >= 1; --j) {
                points[j - 1].x = points[j - 1].x + dx;
                if (dy > bendLimit) {
                    bendSideways(j);
                    if (points[j - 1].y < points[j].y - ky) {
                        points[j - 1].y = roundedDifference(points[j].y, ky);
                    }
                }
                if (dy < -bendLimit) {
                    bendSideways(j);
                    if (points[j - 1].y > points[j].y + ky) {
                        points[j - 1].y = roundedSum(points[j].y, ky);
                    }
                }
            }
        }

        for (unsigned int i = 0; i < n; ++i) {
            colourPoint(i);
            if (i < n - 1) {
                points[i].y = points[i + 1].y;

                const float ax = points[n - 1].x - head.x;
                const float ay = points[n - 1].y - head.y;
                const float headDistance = ax * ax + ay * ay;
                const float bx = points[n - 2].x - head.x;
                const float by = points[n - 2].y - head.y;
                const float secondDistance = bx * bx + by * by;
                if (headDistance < k1 || (streakStand && secondDistance < k3)) {
                    points[i].x = roundedDifference(points[i + 1].x, k1);
                }
                if (points[i + 1].x - points[i].x > 0.0f && streakMode == 1) {
                    points[i].x = roundedSum(points[i].x, k2);
                }
                if (points[i + 1].x - points[i].x < 0.0f && streakMode == 2) {
                    points[i].x = roundedDifference(points[i].x, k2);
                }
            }
            points[n - 1] = head;
        }
    }

    ccVertexLineToPolygon(_pointVertexes, STRIP_END_HALF_WIDTH, _stroke, _vertices, 0, _nuPoints);

    // Texture coordinates depend only on the count, so they are rebuilt only when it changes.
    if (_nuPoints != 0 && _nuPoints != _previousNuPoints) {
        const float step = 1.0f / static_cast<float>(_nuPoints);
        for (unsigned int i = 0; i < _nuPoints; ++i) {
            const float v = step * static_cast<float>(i);
            _texCoords[2 * i] = Tex2F(0.0f, v);
            _texCoords[2 * i + 1] = Tex2F(1.0f, v);
        }
        _previousNuPoints = _nuPoints;
    }
}

GLubyte MotionStreak::getOpacity() const
{
    return 0;
}

void MotionStreak::setOpacity(GLubyte /*opacity*/) {}

void MotionStreak::setOpacityModifyRGB(bool /*value*/) {}

bool MotionStreak::isOpacityModifyRGB() const
{
    return false;
}

Texture2D* MotionStreak::getTexture() const
{
    return _texture;
}

void MotionStreak::setTexture(Texture2D* texture)
{
    if (_texture != texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
}

void MotionStreak::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
}

const BlendFunc& MotionStreak::getBlendFunc() const
{
    return _blendFunc;
}

void MotionStreak::setStreakStand(bool stand)
{
    streakStand = stand;
}

void MotionStreak::tintWithColor(const Color3B& color)
{
    setColor(color);
    const unsigned int count = std::min(_nuPoints, _maxPoints);
    for (unsigned int i = 0; i < 2 * count; ++i) {
        GLubyte* bytes = _colorPointer + 4 * i;
        bytes[0] = color.r;
        bytes[1] = color.g;
        bytes[2] = color.b;
    }
}

void MotionStreak::reset()
{
    _nuPoints = 0;
}

NS_CC_END
