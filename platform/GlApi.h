#pragma once
// OpenGL for this layer: libepoxy's loader on the desktop; in the browser, WebGL 2 through
// emscripten's OpenGL ES 3.0 headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
