/*
 * Opens a desktop window through GLFW with an OpenGL ES 2.0 context and renders into an offscreen
 * framebuffer with a texture colour attachment. present() draws that texture over the window with
 * a small shader program, then restores the engine's GL state. GLFW is initialised with the first
 * window and is not terminated here. Static callbacks find their surface through the window's user
 * pointer. They pass focus, iconify, close, resize and key presses to the owning view's listener,
 * and left-button presses and drags to its touch delegate. Events are delivered from pollEvents.
 */
#include "GLSurfaceWindow.h"

#include <climits>
#include <cstdlib>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "CCEAGLView.h"
#include "GLShaderProgram.h"
#include "NSLog.h"

namespace {

// Set only after glfwInit succeeds, so a failed initialisation is tried again on the next create.
bool s_glfwReady = false;

void glfwErrorToLog(int code, const char* description)
{
    // A null description is logged as empty text.
    NSLog("GLFW error 0x%x: %s", code, description ? description : "");
}

bool ensureGlfw()
{
    if (s_glfwReady)
        return true;
    // The error callback is set before glfwInit so initialisation errors reach the log.
    glfwSetErrorCallback(glfwErrorToLog);
    if (!glfwInit()) {
        NSLog("GL surface: cannot initialise GLFW (no display?)");
        return false;
    }
    s_glfwReady = true;
    return true;
}

// The room a window has on the primary display (its work area), or 0 x 0 when unknown.
GLSurfaceSize displaySize()
{
    GLSurfaceSize size;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr)
        return size;
    int x = 0;
    int y = 0;
    // If the work area reports no size, the monitor's video mode is used; with no mode either, the
    // result stays 0 x 0.
    glfwGetMonitorWorkarea(monitor, &x, &y, &size.width, &size.height);
    if (size.width <= 0 || size.height <= 0) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
        size.width = mode ? mode->width : 0;
        size.height = mode ? mode->height : 0;
    }
    return size;
}

// Slot of the presenter's one attribute; set before linking, restored after use.
constexpr GLuint kPresentAttrib = 0;

}  // namespace

std::unique_ptr<GLSurface> GLSurfaceWindow::create(CCEAGLView* owner, double width, double height, bool depthStencil)
{
    // Written as a negation so that NaN sizes are rejected as well.
    if (!(width >= 1.0 && height >= 1.0) || !ensureGlfw())
        return nullptr;

    // The window opens hidden at a size the display takes, and is shown once its size
    // is one the GL can also make.
    const GLSurfaceSize display = displaySize();
    // An unknown display dimension leaves that axis unbounded.
    const GLSurfaceSize size = GLSurfaceFitSize(width, height, display.width > 0 ? display.width : INT_MAX,
                                                display.height > 0 ? display.height : INT_MAX);

    // EGL first (what Mesa offers under Xvfb), then the native context API.
    const int contextApis[] = {GLFW_EGL_CONTEXT_API, GLFW_NATIVE_CONTEXT_API};
    GLFWwindow* window = nullptr;
    for (int api : contextApis) {
        // Hints are reset on each attempt so the previous API's hints don't carry over.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        // The window's own framebuffer needs no depth or stencil, because those live in the
        // offscreen framebuffer.
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(size.width, size.height, owner->getTitle().c_str(), nullptr, nullptr);
        if (window)
            break;
    }
    if (window == nullptr) {
        NSLog("GL surface: cannot open a %dx%d window with an OpenGL ES 2.0 context", size.width, size.height);
        return nullptr;
    }

    std::unique_ptr<GLSurfaceWindow> surface(new GLSurfaceWindow());
    surface->_owner = owner;
    surface->_window = window;
    surface->_depthStencil = depthStencil;
    // The user pointer is set before any callback is registered, so each callback can find its
    // surface.
    glfwSetWindowUserPointer(window, surface.get());
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);  // the run loop paces the frames

    const GLSurfaceSize chosen = GLSurfaceFramebuffer::chooseSize(width, height, &display);
    // The window is resized before the framebuffer is built, so createFramebuffer reads the final
    // size.
    if (chosen.width != size.width || chosen.height != size.height)
        glfwSetWindowSize(window, chosen.width, chosen.height);
    // The presenter and framebuffer need the context made current above. On failure the destructor
    // releases the window and the program.
    if (!surface->buildPresenter() || !surface->createFramebuffer()) {
        NSLog("GL surface: cannot set up the window's framebuffer");
        return nullptr;
    }
    glfwShowWindow(window);

    glfwSetWindowFocusCallback(window, onFocus);
    glfwSetWindowIconifyCallback(window, onIconify);
    glfwSetWindowCloseCallback(window, onClose);
    glfwSetFramebufferSizeCallback(window, onFramebufferSize);
    glfwSetKeyCallback(window, onKey);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetCursorPosCallback(window, onCursorPos);
    return surface;
}

// The context is made current so the GL deletions reach this window's objects.
GLSurfaceWindow::~GLSurfaceWindow()
{
    if (_window == nullptr)
        return;
    glfwMakeContextCurrent(_window);
    _framebuffer.destroy();
    if (_presentProgram)
        glDeleteProgram(_presentProgram);
    glfwMakeContextCurrent(nullptr);
    // The context is released before the window that owns it is destroyed.
    glfwDestroyWindow(_window);
    // GLFW stays initialised for the next window: terminating it unloads the GL
    // driver, which would cost a reload per window and lose the driver's own state.
}

// The vertex shader maps clip space to texture space, e.g. corner (-1, -1) to (0, 0) and (1, 1) to
// (1, 1). a_position is bound to kPresentAttrib, the one slot present() saves and restores.
bool GLSurfaceWindow::buildPresenter()
{
    const char* vertex =
        "attribute vec2 a_position;\n"
        "varying mediump vec2 v_texCoord;\n"
        "void main() { v_texCoord = a_position * 0.5 + 0.5; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    const char* fragment =
        "precision mediump float;\n"
        "varying mediump vec2 v_texCoord;\n"
        "uniform sampler2D u_frame;\n"
        "void main() { gl_FragColor = texture2D(u_frame, v_texCoord); }\n";
    std::string error;
    _presentProgram = GLShaderProgram::build(vertex, fragment, {{kPresentAttrib, "a_position"}}, &error);
    if (_presentProgram == 0) {
        NSLog("GL surface: the window's presenter: %s", error.c_str());
        return false;
    }
    // The sampler reads texture unit 0 for the program's whole life: set once, not per frame.
    glUseProgram(_presentProgram);
    // Texture unit 0 is where present() binds the frame.
    glUniform1i(glGetUniformLocation(_presentProgram, "u_frame"), 0);
    glUseProgram(0);
    return true;
}

bool GLSurfaceWindow::makeCurrent()
{
    // makeCurrent always returns true here, because glfwMakeContextCurrent reports nothing.
    if (glfwGetCurrentContext() != _window)
        glfwMakeContextCurrent(_window);
    _framebuffer.bind();
    return true;
}

void GLSurfaceWindow::present()
{
    makeCurrent();
    // Draw the frame over the window, leaving the engine's GL state as it was.
    GLint program = 0;
    GLint texture = 0;
    GLint activeTexture = 0;
    GLint arrayBuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint attribEnabled = 0;
    GLint attribSize = 0, attribType = 0, attribNormalized = 0, attribStride = 0;
    void* attribPointer = nullptr;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // Unit 0 is made active before its binding is read, so the saved texture is the one the
    // presenter overwrites.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Only attribute slot kPresentAttrib is saved, because it is the only slot the quad uses.
    glGetVertexAttribiv(kPresentAttrib, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled);
    glGetVertexAttribiv(kPresentAttrib, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribSize);
    glGetVertexAttribiv(kPresentAttrib, GL_VERTEX_ATTRIB_ARRAY_TYPE, &attribType);
    glGetVertexAttribiv(kPresentAttrib, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attribNormalized);
    glGetVertexAttribiv(kPresentAttrib, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribStride);
    glGetVertexAttribPointerv(kPresentAttrib, GL_VERTEX_ATTRIB_ARRAY_POINTER, &attribPointer);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);

    int windowWidth = 0;
    int windowHeight = 0;
    // The framebuffer size is in pixels and can differ from the window size reported in screen
    // coordinates.
    glfwGetFramebufferSize(_window, &windowWidth, &windowHeight);
    // Framebuffer 0 is the window's own framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // Blending, depth and scissor are switched off so the frame is copied whole and unchanged.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(_presentProgram);
    glBindTexture(GL_TEXTURE_2D, _framebuffer.colourTexture());
    // The array buffer is unbound so the attribute pointer below reads the client-side quad.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Four vertices as a triangle strip cover all of clip space.
    static const GLfloat quad[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    glEnableVertexAttribArray(kPresentAttrib);
    glVertexAttribPointer(kPresentAttrib, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glfwSwapBuffers(_window);

    glUseProgram(static_cast<GLuint>(program));
    // The texture is restored while unit 0 is still active, then the caller's active unit is put
    // back.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    // The pointer is restored even when the slot was disabled, then the enable state is matched.
    glVertexAttribPointer(kPresentAttrib, attribSize, static_cast<GLenum>(attribType),
                          static_cast<GLboolean>(attribNormalized), attribStride, attribPointer);
    if (!attribEnabled)
        glDisableVertexAttribArray(kPresentAttrib);
    if (blend)
        glEnable(GL_BLEND);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // The offscreen framebuffer is bound again so the engine's next draw goes there.
    _framebuffer.bind();
}

bool GLSurfaceWindow::resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    makeCurrent();
    const GLSurfaceSize display = displaySize();
    // The size GLFW gives back may differ from the request, so createFramebuffer reads the
    // window's real size. A later size callback with the same size then rebuilds nothing.
    const GLSurfaceSize size = GLSurfaceFramebuffer::chooseSize(width, height, &display);
    glfwSetWindowSize(_window, size.width, size.height);
    return createFramebuffer();
}

bool GLSurfaceWindow::createFramebuffer()
{
    int width = 0;
    int height = 0;
    glfwGetWindowSize(_window, &width, &height);
    int fbWidth = 0;
    int fbHeight = 0;
    glfwGetFramebufferSize(_window, &fbWidth, &fbHeight);
    makeCurrent();
    // Uses the framebuffer's pixel size, falling back to the window size when that reads 0. A
    // texture attachment is needed because present() samples it.
    return _framebuffer.create(fbWidth > 0 ? fbWidth : width, fbHeight > 0 ? fbHeight : height, _depthStencil, true);
}

void GLSurfaceWindow::setTitle(const std::string& title)
{
    glfwSetWindowTitle(_window, title.c_str());
}

std::vector<unsigned char> GLSurfaceWindow::readPixels()
{
    makeCurrent();
    return _framebuffer.readPixels();
}

void GLSurfaceWindow::pollEvents()
{
    // Does nothing before the first window has initialised GLFW.
    if (s_glfwReady)
        glfwPollEvents();
}

void GLSurfaceWindow::onFramebufferResized(int width, int height)
{
    // A zero size, as reported for a minimised window, is ignored.
    if (width <= 0 || height <= 0)
        return;
    // The buffers are rebuilt only when the size really changed, and only then is the owner told.
    // The listener's resized hook runs for every non-zero size.
    if (width != _framebuffer.width() || height != _framebuffer.height()) {
        makeCurrent();
        _framebuffer.create(width, height, _depthStencil, true);
        _owner->surfaceDidRecreateBuffers();
    }
    if (_owner->getListener().resized)
        _owner->getListener().resized(width, height);
}

void GLSurfaceWindow::onFocus(GLFWwindow* window, int focused)
{
    auto* self = static_cast<GLSurfaceWindow*>(glfwGetWindowUserPointer(window));
    // Each listener hook is optional and is called only when set.
    if (self && self->_owner->getListener().focusChanged)
        self->_owner->getListener().focusChanged(focused == GLFW_TRUE);
}

void GLSurfaceWindow::onIconify(GLFWwindow* window, int iconified)
{
    auto* self = static_cast<GLSurfaceWindow*>(glfwGetWindowUserPointer(window));
    if (self && self->_owner->getListener().iconifyChanged)
        self->_owner->getListener().iconifyChanged(iconified == GLFW_TRUE);
}

void GLSurfaceWindow::onClose(GLFWwindow* window)
{
    auto* self = static_cast<GLSurfaceWindow*>(glfwGetWindowUserPointer(window));
    // The shell decides what closing means; the window stays until its view goes.
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    // The listener gets the request, while the window itself was kept open above.
    if (self && self->_owner->getListener().closeRequested)
        self->_owner->getListener().closeRequested();
}

void GLSurfaceWindow::onFramebufferSize(GLFWwindow* window, int width, int height)
{
    auto* self = static_cast<GLSurfaceWindow*>(glfwGetWindowUserPointer(window));
    if (self)
        self->onFramebufferResized(width, height);
}

void GLSurfaceWindow::onKey(GLFWwindow* window, int key, int, int action, int)
{
    auto* self = static_cast<GLSurfaceWindow*>(glfwGetWindowUserPointer(window));
    // Only presses count; repeats and releases are ignored.
    if (self == nullptr || action != GLFW_PRESS)
        return;
    const CCEAGLView::Listener& listener = self->_owner->getListener();
    if (key == GLFW_KEY_M && listener.memoryWarningRequested)
        listener.memoryWarningRequested();
}

void GLSurfaceWindow::touchPoint(double cx, double cy, float* x, float* y) const
{
    // Cursor positions are in window coordinates; touches are in render-target pixels.
    int windowWidth = 1;
    int windowHeight = 1;
    // Example: a window 400 wide with a render target 800 wide maps cursor x 100 to touch x 200. A
    // zero window size divides by 1.
    glfwGetWindowSize(_window, &windowWidth, &windowHeight);
    *x = static_cast<float>(cx * width() / (windowWidth > 0 ? windowWidth : 1));
    *y = static_cast<float>(cy * height() / (windowHeight > 0 ? windowHeight : 1));
}

void GLSurfaceWindow::onMouseButton(GLFWwindow* window, int button, int action, int)
{
    auto* self = static_cast<GLSurfaceWindow*>(glfwGetWindowUserPointer(window));
    // Only the left button acts, as touch id 0.
    if (self == nullptr || button != GLFW_MOUSE_BUTTON_LEFT)
        return;
    CCEAGLViewTouchDelegate* delegate = self->_owner->getTouchDelegate();
    double cx = 0.0;
    double cy = 0.0;
    glfwGetCursorPos(window, &cx, &cy);
    intptr_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    self->touchPoint(cx, cy, &x, &y);
    // _touchDown pairs each begin with one end, so repeated presses or releases send nothing more.
    if (action == GLFW_PRESS && !self->_touchDown) {
        self->_touchDown = true;
        if (delegate)
            delegate->handleTouchesBegin(1, &id, &x, &y);
    } else if (action == GLFW_RELEASE && self->_touchDown) {
        self->_touchDown = false;
        if (delegate)
            delegate->handleTouchesEnd(1, &id, &x, &y);
    }
}

void GLSurfaceWindow::onCursorPos(GLFWwindow* window, double cx, double cy)
{
    auto* self = static_cast<GLSurfaceWindow*>(glfwGetWindowUserPointer(window));
    // Moves are sent only between a press and its release.
    if (self == nullptr || !self->_touchDown)
        return;
    CCEAGLViewTouchDelegate* delegate = self->_owner->getTouchDelegate();
    if (delegate == nullptr)
        return;
    intptr_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    self->touchPoint(cx, cy, &x, &y);
    delegate->handleTouchesMove(1, &id, &x, &y);
}

std::unique_ptr<GLSurface> GLSurface::createWindow(CCEAGLView* owner, double width, double height, bool depthStencil)
{
    return GLSurfaceWindow::create(owner, width, height, depthStencil);
}

void GLSurface::pollWindowEvents()
{
    GLSurfaceWindow::pollEvents();
}
