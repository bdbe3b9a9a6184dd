#pragma once
// OpenGL object names behind RAII. Each handle remembers the context it was made in and deletes
// its object only while that context is still the live one (a context's end frees everything it
// made, and deleting then would hit a dead or different context).

#include <epoxy/gl.h>

#include <cstdint>
#include <utility>

namespace redline::gl {

/// The live context's generation, or 0 when there is none.
uint64_t ContextGeneration();
/// Called when a context is made current / about to be destroyed.
void BeginContext();
void EndContext();

template <void (*Delete)(GLuint)>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint id) : id_(id), context_(ContextGeneration()) {}
    ~Handle() { Reset(); }
    Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)), context_(o.context_) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = std::exchange(o.id_, 0);
            context_ = o.context_;
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    GLuint Get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset() {
        if (id_ != 0 && context_ == ContextGeneration()) Delete(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
    uint64_t context_ = 0;
};

inline void DeleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
inline void DeleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
inline void DeleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
inline void DeleteFramebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
inline void DeleteRenderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}
inline void DeleteProgram(GLuint id) {
    glDeleteProgram(id);
}
inline void DeleteShader(GLuint id) {
    glDeleteShader(id);
}

using Buffer = Handle<DeleteBuffer>;
using VertexArray = Handle<DeleteVertexArray>;
using TextureName = Handle<DeleteTexture>;
using Framebuffer = Handle<DeleteFramebuffer>;
using Renderbuffer = Handle<DeleteRenderbuffer>;
using Program = Handle<DeleteProgram>;
using ShaderObject = Handle<DeleteShader>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
TextureName MakeTexture();
Framebuffer MakeFramebuffer();
Renderbuffer MakeRenderbuffer();

}  // namespace redline::gl
