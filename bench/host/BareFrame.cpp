// The floor of the host's start-up: a program that makes the same headless
// OpenGL ES view as the host (same size and formats), clears it and presents
// one frame, then exits.
#include <GLES2/gl2.h>

#include "CCEAGLView.h"

int main()
{
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
    CCEAGLView* view = CCEAGLView::viewWithFrame(CGRectMake(0, 0, 1136, 640), kEAGLColorFormatRGBA8,
                                                 GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
    if (view == nullptr)
        return 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    view->swapBuffers();
    glFinish();
    const bool presented = view->getPresentedFrames() == 1;
    delete view;
    return presented ? 0 : 1;
}
