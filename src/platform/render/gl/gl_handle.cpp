/*
 * Numbers each OpenGL context and makes objects tagged with that number. BeginContext must run
 * first, since a handle records the live number when built and deletes its object only on a match.
 */
#include "platform/render/gl/gl_handle.h"

namespace redline::gl {
namespace {

uint64_t& Live() {
    static uint64_t live = 0;
    return live;
}
uint64_t& Counter() {
    static uint64_t counter = 0;
    return counter;
}

}  // namespace

uint64_t ContextGeneration() {
    return Live();
}
void BeginContext() {
    // The counter never goes back, so handles from context 1 can't match context 2.
    Live() = ++Counter();
}
void EndContext() {
    Live() = 0;
}

Buffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}

VertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}

TextureName MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return TextureName(id);
}

Framebuffer MakeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return Framebuffer(id);
}

Renderbuffer MakeRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return Renderbuffer(id);
}

}  // namespace redline::gl
