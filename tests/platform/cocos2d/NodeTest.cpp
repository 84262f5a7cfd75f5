// Scene-graph nodes: colour cascade, transforms, children and running state.
#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "EngineTestSupport.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCScheduler.h"

USING_NS_CC;

namespace {

using NodeTest = EngineTest;

TEST_F(NodeTest, ColourCascadesOnlyWhereEnabled)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setColor(Color3B(255, 128, 0));

    parent->setColor(Color3B(128, 255, 255));
    // Cascading is off by default, so the child still shows its own colour.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 0)) << "colour reached a child without cascading";

    parent->setCascadeColorEnabled(true);
    // Channels multiply as child * parent / 255: 255*128/255 = 128, 128*255/255 = 128, 0 stays 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0))
        << "enabling the cascade must tint the child by the parent's displayed colour";
    EXPECT_EQ(child->getColor(), Color3B(255, 128, 0)) << "the cascade must not change the child's own colour";
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::WHITE)
        << "the child does not cascade, so the grandchild keeps white";

    child->setCascadeColorEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(128, 128, 0))
        << "a cascading child must pass its displayed colour on";

    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 0)) << "disabling the cascade must restore the child";

    Node* late = Node::create();
    late->setColor(Color3B(200, 200, 200));
    parent->setCascadeColorEnabled(true);
    parent->addChild(late);
    // 200*128/255 is about 100.4, which becomes 100; 200*255/255 stays 200.
    EXPECT_EQ(late->getDisplayedColor(), Color3B(100, 200, 200)) << "a child added later must take the cascade";
}

TEST_F(NodeTest, TransformPlacesTheAnchorAtThePositionUnlessIgnored)
{
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    // With a 100x50 content size and a 0.5 anchor, the anchor is the node point (50,25), which
    // must land on (200,100).
    Vec2 p = node->getNodeToParentTransform().transformPoint(Vec2(50, 25));
    EXPECT_NEAR(p.x, 200, 1e-4) << "the anchor point must land on the position";
    EXPECT_NEAR(p.y, 100, 1e-4) << "the anchor point must land on the position";

    node->setRotation(90);  // clockwise
    // (100,25) lies 50 right of the anchor; a clockwise quarter turn puts it 50 below the anchor,
    // at (200,50).
    p = node->getNodeToParentTransform().transformPoint(Vec2(100, 25));
    EXPECT_NEAR(p.x, 200, 1e-3) << "rotation must turn clockwise about the anchor";
    EXPECT_NEAR(p.y, 50, 1e-3) << "rotation must turn clockwise about the anchor";

    node->setRotation(0);
    node->setScale(2);
    // (100,50) lies (50,25) from the anchor; doubling that and adding (200,100) gives (300,150).
    p = node->getNodeToParentTransform().transformPoint(Vec2(100, 50));
    EXPECT_NEAR(p.x, 300, 1e-4) << "scale must grow the node about its anchor";
    EXPECT_NEAR(p.y, 150, 1e-4) << "scale must grow the node about its anchor";

    node->setScale(1);
    node->ignoreAnchorPointForPosition(true);
    // Ignoring the anchor puts the node's own origin (0,0) on the position instead of the anchor
    // point.
    p = node->getNodeToParentTransform().transformPoint(Vec2(0, 0));
    EXPECT_NEAR(p.x, 200, 1e-4) << "with the anchor ignored the node's origin must land on the position";
    EXPECT_NEAR(p.y, 100, 1e-4) << "with the anchor ignored the node's origin must land on the position";
}

TEST_F(NodeTest, ChildrenAreRetainedAndReleasedAndDrawnInLocalZOrder)
{
    struct Recorder : Node {
        std::vector<int>* order;
        int id;
        // Each draw appends the node's id, so the order of visit can be read back from the vector.
        void draw(Renderer*, const Mat4&, uint32_t) override { order->push_back(id); }
    };
    std::vector<int> order;
    auto make = [&order](int id) {
        auto* n = new Recorder();
        n->order = &order;
        n->id = id;
        // The pool keeps one reference until it is drained, so a node added to a parent has a
        // count of 2.
        n->autorelease();
        return n;
    };
    Recorder* root = make(0);
    Recorder* back = make(-1);
    Recorder* front = make(2);
    Recorder* middle = make(1);
    root->addChild(front, 2);
    root->addChild(back, -1);
    root->addChild(middle, 1);
    EXPECT_EQ(front->getReferenceCount(), 2u) << "a parent must retain its child";
    EXPECT_EQ(front->getParent(), root);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    // Children with a negative Z draw before the parent's own draw; the rest follow in ascending
    // Z.
    EXPECT_EQ(order, (std::vector<int>{-1, 0, 1, 2})) << "negative Z children before the parent, then ascending";

    const unsigned int held = front->getReferenceCount();
    root->removeChild(front);
    EXPECT_EQ(front->getReferenceCount(), held - 1) << "removal must release the child";
    EXPECT_EQ(front->getParent(), nullptr);

    root->addChild(root);
    // After front's removal, root holds back and middle, so a count of 2 means root was not added
    // to itself.
    EXPECT_EQ(root->getChildrenCount(), 2) << "a node must not become its own child";
}

TEST_F(NodeTest, AdditionsThatWouldLoopTheTreeAreRefusedWithALogLine)
{
    logged.start();
    // scene > a > b, and a separate parent that holds `held`.
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* other = Node::create();
    Node* held = Node::create();
    scene->addChild(a);
    a->addChild(b);
    other->addChild(held);
    // Running and drawing the scene makes it the running scene, so the case that puts the scene
    // under a grandchild tests the live tree.
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->drawScene();

    const struct {
        const char* what;
        Node* parent;
        Node* child;
    } cases[] = {
        {"a node under itself", b, b},
        {"a parent under its child", b, a},
        {"the running scene under a grandchild", b, scene},
        {"a child that already has another parent", b, held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logged.clear();
        Node* const parentBefore = c.child->getParent();
        const unsigned int countBefore = c.child->getReferenceCount();
        c.parent->addChild(c.child);
        EXPECT_EQ(c.child->getParent(), parentBefore) << "the child must stay where it was";
        EXPECT_EQ(c.child->getReferenceCount(), countBefore) << "a refused child must not be retained";
        // The parent in every case is b, which has no children, so any count but 0 means something
        // was added.
        EXPECT_EQ(c.parent->getChildrenCount(), 0) << "nothing may be added";
        EXPECT_EQ(logged.lines().size(), 1u) << "the refusal must be logged once";
    }
    // The tree is as it was: a frame still walks it, and it comes down whole.
    Director::getInstance()->drawScene();
    EXPECT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(a->getChildrenCount(), 1);
}

TEST_F(NodeTest, TwoNodesCannotHoldEachOther)
{
    // The director is made before the count is taken, so objects it creates are not counted
    // against the two nodes.
    Director::getInstance();  // its scheduler and the like, made before counting
    PoolManager::getInstance()->getCurrentPool()->clear();
    const size_t before = Ref::getLiveCount();
    Node* a = Node::create();
    Node* b = Node::create();
    a->retain();
    b->retain();
    // After this clear, each node's only reference is the test's own retain.
    PoolManager::getInstance()->getCurrentPool()->clear();  // the test holds the only references now
    a->addChild(b);
    // b is already a's child, so this addition would form a loop and must be refused, leaving a
    // without a parent.
    b->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr) << "a node must not become the child of its own child";
    a->release();
    b->release();
    // If the loop had formed, each node would retain the other and neither count could reach zero.
    EXPECT_EQ(Ref::getLiveCount(), before) << "both nodes must be freed once nothing else holds them";
}

TEST_F(NodeTest, NodesRunWhileInTheRunningScene)
{
    Scene* scene = Scene::create();
    Node* child = Node::create();
    scene->addChild(child);
    child->scheduleUpdate();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // The update is scheduled before the node enters a running scene, so it starts paused.
    EXPECT_TRUE(scheduler->isTargetPaused(child)) << "a node that is not running must have its update paused";

    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->drawScene();
    EXPECT_TRUE(child->isRunning()) << "entering the running scene must start the node";
    EXPECT_FALSE(scheduler->isTargetPaused(child)) << "a running node's update must run";

    child->removeFromParent();
    // After removal, the child's update must no longer be scheduled at all.
    EXPECT_FALSE(scheduler->isScheduled(child)) << "removal with cleanup must unschedule the update";
}

}  // namespace
