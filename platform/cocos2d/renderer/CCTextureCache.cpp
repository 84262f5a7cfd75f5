/*
 * Keeps one Texture2D per resolved full path and owns one reference to each. addImage returns the
 * cached texture, or decodes, uploads and stores a new one; on failure it logs and stores nothing.
 * The remove calls hand the cache's references back.
 */
#include "renderer/CCTextureCache.h"

#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"

NS_CC_BEGIN

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("cocos2d: TextureCache: cannot find image \"%s\"", path.c_str());
        return nullptr;
    }
    // Keyed by full path, so two names that resolve to one file share a texture.
    auto it = _textures.find(fullPath);
    if (it != _textures.end())
        return it->second;

    Image* image = new Image();
    const bool decoded = image->initWithImageFile(fullPath);
    Texture2D* texture = nullptr;
    if (decoded) {
        texture = new Texture2D();
        if (!texture->initWithImage(image)) {
            texture->release();
            texture = nullptr;
        }
    }
    // The decoded image is released on success and failure alike.
    image->release();
    if (texture == nullptr) {
        log("cocos2d: TextureCache: cannot load image \"%s\"", path.c_str());
        return nullptr;
    }
    _textures[fullPath] = texture;  // the reference from new belongs to the cache
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    if (it == _textures.end())
        it = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference, so nothing else holds the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    // The map is emptied before any release, so the cache already looks empty while the textures
    // go.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures)
        entry.second->release();
}

NS_CC_END
