#pragma once
// The GL entry points the renderer draws with: OpenGL 3.3 core through epoxy on the desktop,
// WebGL 2 (OpenGL ES 3.0) in the browser build. The renderer uses only what both provide.

#ifdef BH_WEB
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace bh {

// True when the current context offers what the renderer needs.
inline bool GlContextIsEnough() {
#ifdef BH_WEB
    return true;  // the page's context is WebGL 2 or there is none at all
#else
    return epoxy_is_desktop_gl() && epoxy_gl_version() >= 33;
#endif
}

// The first lines of every shader: the GLSL dialect of the context, and on ES the precision the
// desktop has by default. The sources after it are written in the common part of both dialects.
#ifdef BH_WEB
inline constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace bh
