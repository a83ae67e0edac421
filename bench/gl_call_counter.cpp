// gl_call_counter.cpp -- counting pass-through definitions of a few GL entry points
#include "gl_call_counter.h"

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// Plain, unsynchronized counters, shared by the four wrappers below.
GlCallCounts sCounts;

// The GL library's own definition of an entry point; there is no drawing without it.
void* RealEntryPoint(const char* name)
{
    // RTLD_NEXT searches only the objects loaded after this one. A default lookup could find the
    // wrapper itself, which would then call itself endlessly.
    void* entry = dlsym(RTLD_NEXT, name);
    if (!entry)
    {
        std::fprintf(stderr, "tavrin_bench: no GL entry point %s behind the counter\n", name);
        std::abort();
    }
    return entry;
}

}  // namespace

// The reference is to the live counters, so figures needed after further GL calls or a reset must
// be copied first.
const GlCallCounts& GetGlCallCounts() { return sCounts; }

void ResetGlCallCounts() { sCounts = GlCallCounts(); }

// C linkage keeps the names unmangled, so that calls to the GL functions resolve here.
extern "C"
{
    GLAPI void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
    {
        typedef void (*Entry)(GLenum, GLint, GLsizei);
        // Looked up on the first call only; later calls reuse the stored pointer.
        static Entry real = reinterpret_cast<Entry>(RealEntryPoint("glDrawArrays"));
        sCounts.drawArrays++;
        // A call with count 6 adds one to drawArrays and six here. Vertices sent between glBegin
        // and glEnd are not included.
        sCounts.drawnVertices += count;
        real(mode, first, count);
    }

    GLAPI void GLAPIENTRY glBegin(GLenum mode)
    {
        typedef void (*Entry)(GLenum);
        static Entry real = reinterpret_cast<Entry>(RealEntryPoint("glBegin"));
        sCounts.begins++;
        real(mode);
    }

    GLAPI void GLAPIENTRY glBindTexture(GLenum target, GLuint texture)
    {
        typedef void (*Entry)(GLenum, GLuint);
        static Entry real = reinterpret_cast<Entry>(RealEntryPoint("glBindTexture"));
        // Binding the texture that is already bound counts again.
        sCounts.textureBinds++;
        real(target, texture);
    }

    GLAPI void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                       GLint border, GLenum format, GLenum type, const GLvoid* pixels)
    {
        typedef void (*Entry)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*);
        static Entry real = reinterpret_cast<Entry>(RealEntryPoint("glTexImage2D"));
        sCounts.textureUploads++;
        real(target, level, internalFormat, width, height, border, format, type, pixels);
    }

}  // extern "C"
