// gl_call_counter.h -- counts of the OpenGL calls that draw or upload, taken on the way to Mesa
#pragma once

// The benchmark executable defines glDrawArrays, glBegin, glBindTexture and glTexImage2D itself:
// the core library's calls resolve to these definitions at link time, which count the call and
// pass it on unchanged to the real entry point of the GL library (found with dlsym RTLD_NEXT).
// Nothing in the game is changed or replaced; every call still reaches Mesa.
struct GlCallCounts
{
    long long drawArrays = 0;      // glDrawArrays calls
    long long drawnVertices = 0;   // vertices they drew
    long long begins = 0;          // glBegin calls: one immediate-mode primitive each
    long long textureBinds = 0;    // glBindTexture calls
    long long textureUploads = 0;  // glTexImage2D calls
};

// Counts since the last reset.
const GlCallCounts& GetGlCallCounts();
void ResetGlCallCounts();
