// The scene-graph node: a transform (position, anchor point, scale, rotation),
// children, a colour that cascades to children, a global Z order for the
// renderer, and a per-frame update that the scheduler calls while it runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/CCRef.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "math/Mat4.h"

NS_CC_BEGIN

class Renderer;
class GLProgram;
class GLProgramState;
class Scheduler;

class Node : public Ref {
public:
    static const int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // Position in the parent's coordinates.
    virtual void setPosition(const Vec2& position);
    virtual const Vec2& getPosition() const;
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const;

    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const;
    virtual const Vec2& getAnchorPointInPoints() const;
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const;

    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual float getScaleX() const;
    virtual float getScaleY() const;
    virtual void setRotation(float degrees);  // clockwise, as the engine's
    virtual float getRotation() const;
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;

    virtual void setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const;
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const;

    virtual void setTag(int tag);
    virtual int getTag() const;
    virtual void setName(const std::string& name);
    virtual const std::string& getName() const;

    // Children: a child is retained by its parent and released on removal. A child
    // that already has a parent, or that is this node or one of its ancestors, is
    // refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual Node* getChildByTag(int tag) const;
    virtual const std::vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
    virtual Node* getParent() const { return _parent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildren();

    // Colour and opacity. setColor stores the colour and updates the displayed
    // colour of this node and, where cascading is on, of its children.
    virtual const Color3B& getColor() const;
    virtual const Color3B& getDisplayedColor() const;
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    virtual GLubyte getOpacity() const;
    virtual GLubyte getDisplayedOpacity() const;
    virtual void setOpacity(GLubyte opacity);
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    virtual bool isCascadeOpacityEnabled() const;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual void setOpacityModifyRGB(bool value);
    virtual bool isOpacityModifyRGB() const;

    // Running state: a node runs while it is in the director's running scene.
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();  // stops its scheduled update; children too
    virtual bool isRunning() const { return _running; }

    // Per-frame update: once scheduled, the scheduler calls update every frame while the node runs.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float delta);
    virtual Scheduler* getScheduler() const { return _scheduler; }

    // Drawing: visit composes the transform and calls draw for this node and its children
    // (children with a negative local Z first). draw queues render commands.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual const Mat4& getNodeToParentTransform() const;

    GLProgram* getGLProgram() const;
    virtual void setGLProgram(GLProgram* glprogram);
    GLProgramState* getGLProgramState() const;
    virtual void setGLProgramState(GLProgramState* glProgramState);

protected:
    Node();
    virtual ~Node();
    // Orders the children by local Z (stable) when an addition or a Z change asks for it.
    void sortChildren();

    Vec2 _position;
    float _positionZ = 0.0f;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _visible = true;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    int _tag = INVALID_TAG;
    std::string _name;

    mutable Mat4 _transform;
    mutable bool _transformDirty = true;

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _reorderChildDirty = false;

    Color3B _displayedColor{255, 255, 255};
    Color3B _realColor{255, 255, 255};
    GLubyte _displayedOpacity = 255;
    GLubyte _realOpacity = 255;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    bool _running = false;
    bool _updateScheduled = false;
    Scheduler* _scheduler = nullptr;            // retained
    GLProgramState* _glProgramState = nullptr;  // retained
};

NS_CC_END
