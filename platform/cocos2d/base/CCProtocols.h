// Interfaces that nodes with a texture and a blend function implement.
#pragma once

#include "base/ccTypes.h"

NS_CC_BEGIN

class Texture2D;

class BlendProtocol {
public:
    virtual ~BlendProtocol() {}
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

class TextureProtocol : public BlendProtocol {
public:
    virtual ~TextureProtocol() {}
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

NS_CC_END
