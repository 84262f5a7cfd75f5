// Drawing helpers of the render tests: a node that fills its content rectangle with
// one colour (or a texture), and pixels read back from a frame.
#pragma once

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "2d/CCNode.h"
#include "base/CCDirector.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramState.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"

// Pixel holds one RGBA sample read back from a frame, with an equality test and a printer so gtest
// can compare pixels and show them on failure. pixelAt picks one sample out of a tightly packed
// RGBA buffer by column and by row counted from the top. QuadNode::create chooses the
// position-colour program, or the position-texture-colour one when a texture is given, and hands
// back an autoreleased node. Its draw only queues a custom command at the node's global Z; when
// the renderer runs that command, onDraw sets the program up, feeds a four-vertex triangle strip
// covering the content rectangle and adds one batch and four vertices to the renderer's counters.
struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// gtest finds this by argument-dependent lookup and uses it in failure messages, so channels print
// as numbers rather than as raw bytes.
inline void PrintTo(const Pixel& p, std::ostream* os)
{
    *os << "Pixel(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

inline Pixel pixelAt(const std::vector<unsigned char>& rgba, int width, int x, int yFromTop)
{
    // Four bytes a pixel, row by row: width 160, x 20, yFromTop 60 gives (60 * 160 + 20) * 4 =
    // 38480. Widening to size_t before multiplying keeps large frames from overflowing int;
    // nothing checks bounds, so x must be below width and the row inside the buffer.
    const size_t i = (static_cast<size_t>(yFromTop) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// A node whose draw queues one command that fills its content rectangle with one
// colour, through the engine's position-colour program, or samples a texture.
class QuadNode : public cocos2d::Node {
public:
    static QuadNode* create(const cocos2d::Color4B& colour, const cocos2d::Size& size,
                            cocos2d::Texture2D* texture = nullptr)
    {
        using cocos2d::GLProgram;
        // Made with new and then autoreleased: the caller gets a node owned by the current pool,
        // which a parent keeps alive by adding it as a child.
        auto* node = new QuadNode();
        node->_colour = colour;
        node->_texture = texture;
        node->setContentSize(size);
        const char* program =
            texture ? GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR : GLProgram::SHADER_NAME_POSITION_COLOR;
        node->setGLProgramState(cocos2d::GLProgramState::getOrCreateWithGLProgramName(program));
        node->autorelease();
        return node;
    }

    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t) override
    {
        // The global Z given here is what the renderer sorts queued commands by, so overlap is
        // decided by it and not by the order nodes were added.
        _command.init(_globalZOrder);
        // The command runs later, during rendering, with a copy of this frame's transform; the
        // node must still be alive then, and the command is a member so the address queued stays
        // valid.
        _command.func = [this, transform] { onDraw(transform); };
        renderer->addCommand(&_command);
    }

private:
    void onDraw(const cocos2d::Mat4& transform)
    {
        using namespace cocos2d;
        GLProgram* program = getGLProgram();
        ASSERT_NE(program, nullptr);
        program->use();
        program->setUniformsForBuiltins(transform);
        const float w = _contentSize.width;
        const float h = _contentSize.height;
        // Node-local corners in strip order (0,0), (w,0), (0,h), (w,h): two triangles that cover
        // the whole content rectangle.
        const GLfloat vertices[] = {0, 0, w, 0, 0, h, w, h};
        // The bottom corners take t = 1 and the top corners t = 0, so the texture's first row
        // lands at the top of the quad.
        const GLfloat texCoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
        GLubyte colours[16];
        for (int i = 0; i < 4; ++i) {
            colours[i * 4] = _colour.r;
            colours[i * 4 + 1] = _colour.g;
            colours[i * 4 + 2] = _colour.b;
            colours[i * 4 + 3] = _colour.a;
        }
        // With blending off the colour, alpha included, is written to the framebuffer as given; a
        // half-transparent quad therefore leaves its own alpha behind, not a mix.
        GL::blendFunc(BlendFunc::DISABLE.src, BlendFunc::DISABLE.dst);
        if (_texture) {
            GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
            GL::bindTexture2D(_texture->getName());
            glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        } else {
            GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
        }
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        // GL_TRUE normalises each byte to 0..1, so 255 becomes full intensity.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // These counters are what the tests read back to check that each queued command ran once.
        Director::getInstance()->getRenderer()->addDrawnBatches(1);
        Director::getInstance()->getRenderer()->addDrawnVertices(4);
    }

    cocos2d::Color4B _colour;
    cocos2d::Texture2D* _texture = nullptr;
    cocos2d::CustomCommand _command;
};
