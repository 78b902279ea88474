#pragma once
// Small OpenGL helpers shared by the scene and interface renderers.

#include <epoxy/gl.h>

namespace app {

// Links a program from vertex and fragment source; logs and returns 0 on failure.
GLuint buildProgram(const char* name, const char* vertex, const char* fragment);

// Every draw the renderers issue goes through here so a frame can count them.
struct DrawCounter {
    static int frame;
    static void add() { ++frame; }
};

// An RGBA8 texture from pixels (rows top first); linear filtering, repeat
// wrap and mipmaps when asked.
GLuint makeTexture(int width, int height, const unsigned char* rgba, bool mipmaps, bool repeat);

// Frees a mesh's vertex array and its vertex and index buffers.
inline void deleteMeshBuffers(GLuint vao, GLuint vbo, GLuint ibo) {
    glDeleteVertexArrays(1, &vao);
    const GLuint buffers[] = {vbo, ibo};
    glDeleteBuffers(2, buffers);
}

} // namespace app
