// The window back end: a desktop window through GLFW with an OpenGL ES 2.0
// context. Frames are drawn into a framebuffer object and shown in the window
// at present(), so the last frame can always be read back. Window events go to
// the owning view's listener, a press of key M as a memory-warning request; the
// left mouse button acts as one touch.
#pragma once

#include "GLSurface.h"

struct GLFWwindow;

class GLSurfaceWindow : public GLSurface {
public:
    ~GLSurfaceWindow() override;
    static std::unique_ptr<GLSurface> create(CCEAGLView* owner, double width, double height, bool depthStencil);

    bool isHeadless() const override { return false; }
    bool makeCurrent() override;
    void present() override;
    bool resize(int width, int height) override;
    void setTitle(const std::string& title) override;
    std::vector<unsigned char> readPixels() override;
    int width() const override { return _framebuffer.width(); }
    int height() const override { return _framebuffer.height(); }

    static void pollEvents();

private:
    GLSurfaceWindow() = default;
    bool buildPresenter();
    // Makes the framebuffer anew at the window's framebuffer size.
    bool createFramebuffer();
    void onFramebufferResized(int width, int height);
    // A cursor position in window coordinates as a touch point in render-target pixels.
    void touchPoint(double cx, double cy, float* x, float* y) const;

    static void onFocus(GLFWwindow* window, int focused);
    static void onIconify(GLFWwindow* window, int iconified);
    static void onClose(GLFWwindow* window);
    static void onFramebufferSize(GLFWwindow* window, int width, int height);
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void onCursorPos(GLFWwindow* window, double x, double y);

    CCEAGLView* _owner = nullptr;
    GLFWwindow* _window = nullptr;
    GLSurfaceFramebuffer _framebuffer;
    bool _depthStencil = false;
    bool _touchDown = false;
    // Draws the framebuffer's colour texture over the window.
    GLuint _presentProgram = 0;
};
