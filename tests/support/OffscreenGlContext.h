/*
 * Builds an OpenGL context on a pbuffer surface in the constructor and makes it current on the
 * calling thread, so GL calls there need no window. A failed step is reported only through
 * Ready(), so check that before the first GL call. The destructor releases whatever handles were
 * obtained, so the object must outlive all use of GL and should be destroyed on the thread that
 * made it.
 */
#pragma once

#include <epoxy/egl.h>

namespace volleytest {

// An off-screen OpenGL 3.3 core context on the X server, through EGL, for the tests of modules below the
// window layer (they do not link it).
class OffscreenContext {
public:
    OffscreenContext(int width, int height) {
        display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr))
            return;
        // The colour, alpha and depth sizes are minimums, so the chosen config may have more bits
        // than asked for.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_BIT,
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_ALPHA_SIZE,
                                           8,
                                           EGL_DEPTH_SIZE,
                                           24,
                                           EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, leaving config unset, hence the
        // check on count.
        if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count == 0)
            return;
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
        // eglCreateContext makes a context for the thread's bound API, which starts as OpenGL ES,
        // so desktop OpenGL must be bound first.
        eglBindAPI(EGL_OPENGL_API);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            3,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        // True only if both handles exist and the context became current.
        ready_ = surface_ != EGL_NO_SURFACE && context_ != EGL_NO_CONTEXT &&
                 eglMakeCurrent(display_, surface_, surface_, context_);
    }
    ~OffscreenContext() {
        if (display_ == EGL_NO_DISPLAY)
            return;
        // Destroying a context that is still current is deferred, so it is unbound first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT)
            eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE)
            eglDestroySurface(display_, surface_);
        // No eglTerminate: it unloads the driver, and the sanitizer could then no longer name the
        // library its process-wide tables belong to.
    }
    bool Ready() const { return ready_; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool ready_ = false;
};

} // namespace volleytest
