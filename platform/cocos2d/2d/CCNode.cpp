/*
 * The scene-graph node. Each node holds its children with one retain each and keeps a plain
 * pointer to its parent. It caches its local transform until _transformDirty is set, and when
 * cascading is on it passes its displayed colour and opacity down. onEnter and onExit walk the
 * tree and resume or pause nodes in the scheduler, while cleanup removes update callbacks. visit
 * draws children with negative local Z first, then the node itself, then the rest in sorted order.
 */
#include "2d/CCNode.h"

#include <algorithm>
#include <cmath>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "renderer/CCGLProgramState.h"

NS_CC_BEGIN

Node* Node::create()
{
    Node* node = new Node();
    // On success the node goes to autorelease, so the caller keeps it only by retaining it or
    // adding it to a parent. A failed init deletes it directly, since autorelease has not taken it
    // yet.
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

Node::Node()
{
    // Each node holds the director's scheduler with its own retain, which the destructor gives
    // back.
    _scheduler = Director::getInstance()->getScheduler();
    CC_SAFE_RETAIN(_scheduler);
}

Node::~Node()
{
    // Each child loses its parent pointer before the release, so a child kept alive by another
    // retain does not point at this dying node.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // The scheduler keeps plain pointers: never leave one behind to a deleted node.
    if (_scheduler) {
        _scheduler->unscheduleUpdate(this);
        _scheduler->release();
    }
    CC_SAFE_RELEASE(_glProgramState);
}

bool Node::init()
{
    return true;
}

void Node::setPosition(const Vec2& position)
{
    // Writes the node's own position directly: a subclass that overrides the
    // coordinate form can still reach the base setter through this one.
    if (_position == position)
        return;
    _position = position;
    _transformDirty = true;
}

const Vec2& Node::getPosition() const
{
    return _position;
}

void Node::setPosition(float x, float y)
{
    // An unchanged position leaves the cached transform valid.
    if (_position.x == x && _position.y == y)
        return;
    _position.x = x;
    _position.y = y;
    _transformDirty = true;
}

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x)
{
    setPosition(x, _position.y);
}

float Node::getPositionX() const
{
    return _position.x;
}

void Node::setPositionY(float y)
{
    setPosition(_position.x, y);
}

float Node::getPositionY() const
{
    return _position.y;
}

void Node::setPositionZ(float z)
{
    _positionZ = z;
    _transformDirty = true;
}

float Node::getPositionZ() const
{
    return _positionZ;
}

void Node::setAnchorPoint(const Vec2& anchorPoint)
{
    if (anchorPoint == _anchorPoint)
        return;
    _anchorPoint = anchorPoint;
    // Example: content 100 by 50 with anchor (0.5, 0.5) gives the anchor in points (50, 25).
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    _transformDirty = true;
}

const Vec2& Node::getAnchorPoint() const
{
    return _anchorPoint;
}

const Vec2& Node::getAnchorPointInPoints() const
{
    return _anchorPointInPoints;
}

void Node::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition)
        return;
    _ignoreAnchorPointForPosition = ignore;
    _transformDirty = true;
}

bool Node::isIgnoreAnchorPointForPosition() const
{
    return _ignoreAnchorPointForPosition;
}

void Node::setContentSize(const Size& contentSize)
{
    if (contentSize.equals(_contentSize))
        return;
    _contentSize = contentSize;
    // The anchor in points scales with the content size, so it is recomputed here too.
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    _transformDirty = true;
}

const Size& Node::getContentSize() const
{
    return _contentSize;
}

void Node::setScale(float scale)
{
    _scaleX = _scaleY = scale;
    _transformDirty = true;
}

void Node::setScaleX(float scaleX)
{
    _scaleX = scaleX;
    _transformDirty = true;
}

void Node::setScaleY(float scaleY)
{
    _scaleY = scaleY;
    _transformDirty = true;
}

float Node::getScaleX() const
{
    return _scaleX;
}

float Node::getScaleY() const
{
    return _scaleY;
}

void Node::setRotation(float degrees)
{
    _rotation = degrees;
    _transformDirty = true;
}

float Node::getRotation() const
{
    return _rotation;
}

void Node::setVisible(bool visible)
{
    _visible = visible;
}

bool Node::isVisible() const
{
    return _visible;
}

void Node::setLocalZOrder(int localZOrder)
{
    if (_localZOrder == localZOrder)
        return;
    _localZOrder = localZOrder;
    // Only the parent's flag is set; the sort itself waits for sortChildren at the next visit.
    if (_parent)
        _parent->_reorderChildDirty = true;
}

int Node::getLocalZOrder() const
{
    return _localZOrder;
}

void Node::setGlobalZOrder(float globalZOrder)
{
    _globalZOrder = globalZOrder;
}

float Node::getGlobalZOrder() const
{
    return _globalZOrder;
}

void Node::setTag(int tag)
{
    _tag = tag;
}

int Node::getTag() const
{
    return _tag;
}

void Node::setName(const std::string& name)
{
    _name = name;
}

const std::string& Node::getName() const
{
    return _name;
}

void Node::addChild(Node* child)
{
    // Keeps the child's own z order and tag.
    if (child)
        addChild(child, child->_localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (child == nullptr)
        return;
    // A node has one parent, and a node cannot contain itself: a loop in the tree
    // would make every walk down it endless and keep its nodes alive for good.
    if (child->_parent != nullptr) {
        log("cocos2d: Node::addChild: the child already has a parent; it is not added again");
        // The child stays with its current parent; it must be removed first before it can be
        // moved.
        return;
    }
    // Walks up from this node to the root; meeting child on the way means child is this node or
    // one of its ancestors.
    for (const Node* ancestor = this; ancestor != nullptr; ancestor = ancestor->_parent) {
        if (ancestor == child) {
            log("cocos2d: Node::addChild: a node cannot be added to itself or below itself; not added");
            return;
        }
    }
    // The parent's retain is what keeps the child alive; removeChild, removeAllChildren and the
    // destructor drop it.
    child->retain();
    _children.push_back(child);
    // The z order and tag given here overwrite the child's own, and _reorderChildDirty makes the
    // next visit sort.
    child->_localZOrder = localZOrder;
    child->_tag = tag;
    child->_parent = this;
    _reorderChildDirty = true;

    // A new child takes the parent's displayed colour and opacity at once, and enters the running
    // state if the parent is already running.
    if (_cascadeColorEnabled)
        child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled)
        child->updateDisplayedOpacity(_displayedOpacity);
    if (_running)
        child->onEnter();
}

// The first child in list order with this tag (after a sort, that is z order); null when none has
// it.
Node* Node::getChildByTag(int tag) const
{
    for (Node* child : _children) {
        if (child->_tag == tag)
            return child;
    }
    return nullptr;
}

void Node::removeFromParent()
{
    // Cleanup is on, so the node's scheduled update is removed as it leaves.
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanupChild)
{
    auto it = std::find(_children.begin(), _children.end(), child);
    // A node that is not a child here is ignored.
    if (it == _children.end())
        return;
    // onExit and cleanup run while the child still has its parent, and the release comes last
    // because it may delete the child.
    if (_running)
        child->onExit();
    if (cleanupChild)
        child->cleanup();
    child->_parent = nullptr;
    _children.erase(it);
    child->release();
}

void Node::removeAllChildren()
{
    std::vector<Node*> children;
    // Swapping empties _children first, so calls made from a child's onExit or cleanup see an
    // empty list. Unlike removeChild, cleanup always runs here.
    children.swap(_children);
    for (Node* child : children) {
        if (_running)
            child->onExit();
        child->cleanup();
        child->_parent = nullptr;
        child->release();
    }
}

const Color3B& Node::getColor() const
{
    return _realColor;
}

const Color3B& Node::getDisplayedColor() const
{
    return _displayedColor;
}

void Node::setColor(const Color3B& color)
{
    // With a parent that does not cascade, the base is white, which leaves the displayed colour
    // equal to the colour given.
    _displayedColor = _realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled())
        parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Example: real red 200 under a parent red of 128 gives 200*128/255.0 = 100.4, truncated to
    // 100; a white parent leaves the real value unchanged.
    _displayedColor.r = static_cast<GLubyte>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<GLubyte>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<GLubyte>(_realColor.b * parentColor.b / 255.0);
    // Only a cascading node passes its result on; otherwise the children keep what they had.
    if (_cascadeColorEnabled) {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
}

bool Node::isCascadeColorEnabled() const
{
    return _cascadeColorEnabled;
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    if (_cascadeColorEnabled == cascadeColorEnabled)
        return;
    _cascadeColorEnabled = cascadeColorEnabled;
    if (cascadeColorEnabled) {
        Color3B parentColor = Color3B::WHITE;
        if (_parent && _parent->isCascadeColorEnabled())
            parentColor = _parent->getDisplayedColor();
        updateDisplayedColor(parentColor);
    } else {
        // Turning cascading off resets the children against white, so each one shows its own real
        // colour again.
        for (Node* child : _children)
            child->updateDisplayedColor(Color3B::WHITE);
    }
}

GLubyte Node::getOpacity() const
{
    return _realOpacity;
}

GLubyte Node::getDisplayedOpacity() const
{
    return _displayedOpacity;
}

void Node::setOpacity(GLubyte opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    GLubyte parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // Same rule as colour: a real opacity of 255 under a parent at 128 gives 128.
    _displayedOpacity = static_cast<GLubyte>(_realOpacity * parentOpacity / 255.0);
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

bool Node::isCascadeOpacityEnabled() const
{
    return _cascadeOpacityEnabled;
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled)
        return;
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled) {
        GLubyte parentOpacity = 255;
        if (_parent && _parent->isCascadeOpacityEnabled())
            parentOpacity = _parent->getDisplayedOpacity();
        updateDisplayedOpacity(parentOpacity);
    } else {
        for (Node* child : _children)
            child->updateDisplayedOpacity(255);
    }
}

// A plain node never lets opacity change its RGB, so the argument is ignored.
void Node::setOpacityModifyRGB(bool) {}

bool Node::isOpacityModifyRGB() const
{
    return false;
}

void Node::onEnter()
{
    _running = true;
    // Resuming here and pausing in onExit keep a scheduled update from running while the node is
    // off the running tree.
    if (_scheduler)
        _scheduler->resumeTarget(this);
    // Copy: a child's onEnter may change the list.
    std::vector<Node*> children = _children;
    for (Node* child : children)
        child->onEnter();
}

void Node::onExit()
{
    _running = false;
    if (_scheduler)
        _scheduler->pauseTarget(this);
    // Copied for the same reason as in onEnter.
    std::vector<Node*> children = _children;
    for (Node* child : children)
        child->onExit();
}

void Node::cleanup()
{
    // Goes down the whole tree but detaches no child and leaves _running as it is.
    unscheduleUpdate();
    for (Node* child : _children)
        child->cleanup();
}

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    if (_scheduler == nullptr)
        return;
    // A node that is not yet running is scheduled paused, and onEnter resumes it.
    _scheduler->scheduleUpdate(this, priority, !_running);
    // Lets unscheduleUpdate skip the scheduler when nothing was scheduled.
    _updateScheduled = true;
}

void Node::unscheduleUpdate()
{
    if (_scheduler == nullptr || !_updateScheduled)
        return;
    _scheduler->unscheduleUpdate(this);
    _updateScheduled = false;
}

void Node::update(float) {}

const Mat4& Node::getNodeToParentTransform() const
{
    // The cache holds until a setter of position, anchor, size, scale or rotation sets
    // _transformDirty.
    if (!_transformDirty)
        return _transform;

    // translate(position [+ anchor when the anchor is ignored]) * rotate * scale * translate(-anchor)
    float x = _position.x;
    float y = _position.y;
    // With the anchor ignored, its offset is added back, so the node's bottom-left corner sits at
    // the position instead of its anchor.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    Mat4 translation;
    Mat4::createTranslation(x, y, _positionZ, &translation);
    Mat4 rotation;
    // The engine's rotation is clockwise in degrees; GL's is counter-clockwise.
    Mat4::createRotationZ(-_rotation * static_cast<float>(M_PI) / 180.0f, &rotation);
    Mat4 scale;
    Mat4::createScale(_scaleX, _scaleY, 1.0f, &scale);
    Mat4 anchor;
    Mat4::createTranslation(-_anchorPointInPoints.x, -_anchorPointInPoints.y, 0.0f, &anchor);

    // Applied to a point from the right: shift by minus the anchor, scale, rotate, then move.
    // Example: content 100 by 50, anchor (0.5, 0.5), position (10, 20), no rotation, scale 1:
    // local point (50, 25) lands at (10, 20).
    _transform = translation * rotation * scale * anchor;
    _transformDirty = false;
    return _transform;
}

void Node::sortChildren()
{
    if (!_reorderChildDirty)
        return;
    // stable_sort keeps children of equal Z in the order they were added.
    std::stable_sort(_children.begin(), _children.end(),
                     [](const Node* a, const Node* b) { return a->_localZOrder < b->_localZOrder; });
    _reorderChildDirty = false;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // An invisible node skips its whole subtree, and its transform is not recomputed.
    if (!_visible)
        return;
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    sortChildren();
    // Children may be removed from inside a draw; hold the list for this visit.
    std::vector<Node*> children = _children;
    // The extra retain keeps a child removed during the visit alive until the visit ends; such a
    // child is still visited this time.
    for (Node* child : children)
        child->retain();
    size_t i = 0;
    // Children are sorted, so those with negative Z come first and are drawn behind the node; i
    // then carries on after draw with those at zero or above.
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i)
        children[i]->visit(renderer, transform, parentFlags);
    draw(renderer, transform, parentFlags);
    for (; i < children.size(); ++i)
        children[i]->visit(renderer, transform, parentFlags);
    for (Node* child : children)
        child->release();
}

// The base node draws nothing itself.
void Node::draw(Renderer*, const Mat4&, uint32_t) {}

GLProgram* Node::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Node::setGLProgram(GLProgram* glprogram)
{
    // A null program clears the state.
    setGLProgramState(glprogram ? GLProgramState::getOrCreateWithGLProgram(glprogram) : nullptr);
}

GLProgramState* Node::getGLProgramState() const
{
    return _glProgramState;
}

void Node::setGLProgramState(GLProgramState* glProgramState)
{
    // Retaining the new state before releasing the old one means an object the old state alone
    // kept alive cannot be freed before it is held.
    if (glProgramState == _glProgramState)
        return;
    CC_SAFE_RETAIN(glProgramState);
    CC_SAFE_RELEASE(_glProgramState);
    _glProgramState = glProgramState;
}

NS_CC_END
