/*
 * Builds autoreleased scene roots, anchored in the middle and sized to the director's window size;
 * a failed init yields null.
 */
#include "2d/CCScene.h"

#include "base/CCDirector.h"

NS_CC_BEGIN

Scene* Scene::create()
{
    Scene* scene = new Scene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init()
{
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

NS_CC_END
