// Textures by full path: an image is loaded once and shared.
#pragma once

#include <string>
#include <unordered_map>

#include "base/CCRef.h"

NS_CC_BEGIN

class Texture2D;

class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // Resolves the path through FileUtils; null, with a log line naming the file,
    // when it cannot be found, decoded or uploaded. The cache holds one reference.
    Texture2D* addImage(const std::string& path);
    Texture2D* getTextureForKey(const std::string& key) const;
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    std::unordered_map<std::string, Texture2D*> _textures;
};

NS_CC_END
