// Namespace and helper macros shared by every engine header.
#pragma once

// Every engine declaration sits between NS_CC_BEGIN and NS_CC_END, inside namespace cocos2d.
#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d

// The do/while(0) makes each macro a single statement that works after an if without braces; the
// argument appears more than once, so pass a plain variable.
#define CC_SAFE_DELETE(p) \
    do {                  \
        delete (p);       \
        (p) = nullptr;    \
    } while (0)
// Pairs with new[]; CC_SAFE_FREE pairs with malloc.
#define CC_SAFE_DELETE_ARRAY(p) \
    do {                        \
        delete[](p);            \
        (p) = nullptr;          \
    } while (0)
#define CC_SAFE_FREE(p) \
    do {                \
        free(p);        \
        (p) = nullptr;  \
    } while (0)
// Unlike CC_SAFE_RELEASE_NULL, this leaves the pointer set.
#define CC_SAFE_RELEASE(p)  \
    do {                    \
        if (p) {            \
            (p)->release(); \
        }                   \
    } while (0)
#define CC_SAFE_RELEASE_NULL(p) \
    do {                        \
        if (p) {                \
            (p)->release();     \
            (p) = nullptr;      \
        }                       \
    } while (0)
#define CC_SAFE_RETAIN(p)  \
    do {                   \
        if (p) {           \
            (p)->retain(); \
        }                  \
    } while (0)
