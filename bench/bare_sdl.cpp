// The baseline for the window figures: an SDL2 window with an OpenGL 3.3 core context, asked for
// the same attributes as the game's window, that only clears and swaps.
//
//   bare_sdl [--frames N] [--no-vsync] [--samples N]   (samples a pixel: 4 unless told, 0 for none;
//                                                       match the game's edge smoothing)

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Sets both multisample attributes on each call, because SDL keeps attributes between calls: a
// second attempt with 0 samples has to overwrite the buffer flag of 1 left by the first.
bool CreateContext(SDL_Window* window, int samples, SDL_GLContext* out) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    *out = SDL_GL_CreateContext(window);
    return *out != nullptr;
}

// The SDL error is printed before SDL_Quit, while it is still there to read. The result 3 is meant
// to be returned from main as it is, apart from 2 for bad usage.
int Fail(const char* what) {
    std::cerr << "bare_sdl: " << what << ": " << SDL_GetError() << "\n";
    SDL_Quit();
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1;
    bool vsync = true;
    int samples = 4;
    for (int i = 1; i < argc; ++i) {
        // A trailing "--frames" without a value fails the `i + 1 < argc` test and ends in the
        // usage branch instead of reading past the arguments. Text that is not a number becomes 0,
        // so no frame is drawn.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-vsync"))
            vsync = false;
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            samples = std::atoi(argv[++i]);
        else {
            std::cerr << "usage: bare_sdl [--frames N] [--no-vsync] [--samples N]\n";
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail("cannot open a window");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window) return Fail("cannot create the window");
    SDL_GLContext gl = nullptr;
    // If the requested sample count gets no context, a second attempt without multisampling keeps
    // the run going.
    if (!CreateContext(window, samples, &gl) && !CreateContext(window, 0, &gl))
        return Fail("cannot create an OpenGL 3.3 core context");
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        // Events are taken off the queue and dropped, so closing the window does not end the run;
        // only the frame count does.
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
