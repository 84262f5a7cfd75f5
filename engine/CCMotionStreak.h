// The game's motion-streak node: a fixed-capacity trail of points behind a
// moving head, bent and coloured once per frame by its own update rule and
// drawn as one tapered, textured triangle strip. It keeps the engine class's
// name and public interface, so the engine and its Lua classes drive it as
// they would the stock streak.
#pragma once

#include <cstdint>
#include <string>

#include <GLES2/gl2.h>

#include "2d/CCNode.h"
#include "base/CCProtocols.h"
#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "renderer/CCCustomCommand.h"

NS_CC_BEGIN

class Renderer;
class Texture2D;

class MotionStreak : public Node, public TextureProtocol {
public:
    // fade: trail duration in seconds (60 points per second, plus 2); minSeg: minimum
    // segment length, where exactly -1 means stroke / 5; stroke: full strip width.
    // Never null: a path the texture cache cannot load gives a node without texture.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    // Both forms return true on every path.
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    MotionStreak();
    ~MotionStreak() override;

    // The position setters move the trail head, never the node itself (which stays at
    // the origin); each of them lets the update start. setPositionX with exactly 1 or 2
    // selects bend mode 1 or 2 instead of moving the head.
    void setPosition(const Vec2& position) override;
    const Vec2& getPosition() const override;
    void setPosition(float x, float y) override;
    void getPosition(float* x, float* y) const override;
    void setPositionX(float x) override;
    float getPositionX() const override;
    void setPositionY(float y) override;
    float getPositionY() const override;

    // Queues one strip command when the trail holds at least two points.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // One step of the trail per call; the time step is not used.
    void update(float delta) override;

    // The strip's alpha comes from the trail itself: node opacity is fixed at 0 and ignored.
    GLubyte getOpacity() const override;
    void setOpacity(GLubyte opacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    Texture2D* getTexture() const override;
    // Holds one reference to the texture.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    // Stand flag: a shorter segment unit and a tighter layout near the head.
    virtual void setStreakStand(bool streakStand);

    // Sets the node colour and the RGB of every vertex in use (alpha kept). The next
    // update recolours the trail from its base colour.
    void tintWithColor(const Color3B& color);
    // Empties the trail; it grows again over the old contents.
    void reset();
    // The render callback that draw queues.
    void onDraw(const Mat4& transform, uint32_t flags);

    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool startingPositionInitialized)
    {
        _startingPositionInitialized = startingPositionInitialized;
    }

    // Read-only views of the trail, for inspection.
    bool isStreakStand() const { return streakStand; }
    int getStreakMode() const { return streakMode; }
    const Color3B& getStreakColor() const { return streakColor; }
    float getStroke() const { return _stroke; }
    float getMinSeg() const { return _minSeg; }  // the square of the minimum segment
    unsigned int getMaxPoints() const { return _maxPoints; }
    unsigned int getNuPoints() const { return _nuPoints; }
    unsigned int getPreviousNuPoints() const { return _previousNuPoints; }
    const Vec2* getPoints() const { return _pointVertexes; }    // _maxPoints entries
    const Vec2* getVertices() const { return _vertices; }       // 2 * _maxPoints entries
    const GLubyte* getColors() const { return _colorPointer; }  // 8 * _maxPoints bytes
    const Tex2F* getTexCoords() const { return _texCoords; }    // 2 * _maxPoints entries

protected:
    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    bool streakStand = true;

    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc;
    Vec2 _positionR;

    float _stroke = 0.0f;
    float _minSeg = 0.0f;

    unsigned int _maxPoints = 0;
    unsigned int _nuPoints = 0;
    unsigned int _previousNuPoints = 0;

    int streakMode = 0;
    Color3B streakColor;

    Vec2* _pointVertexes = nullptr;
    Vec2* _vertices = nullptr;
    GLubyte* _colorPointer = nullptr;
    Tex2F* _texCoords = nullptr;

    CustomCommand _customCommand;

private:
    void markStart();
    // Replaces the four trail arrays with room for `points` points; when the memory cannot
    // be had it logs and leaves the trail empty (capacity 0, no arrays).
    void allocateTrail(unsigned int points, float fade);
    void freeTrail();
};

NS_CC_END
