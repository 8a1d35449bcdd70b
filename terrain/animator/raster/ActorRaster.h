#pragma once
// Drawing an actor's model with OpenGL: the part of its 250 x 250 rendering
// that the model can reach inside an area, read back.
//
// Mesa draws the pictures of all the contexts of one loaded copy of it one
// at a time. So that the renderer's threads can draw actors side by side,
// this library is loaded more than once: the program links one copy, and
// each further thread loads a copy of its own into a link namespace of its
// own (see ActorRasterCopies.h), which brings its own Mesa. Only plain data
// passes between copies; the caller gives every byte written.
#include <cstddef>
#include <cstdint>

#include "platform/raster/Geometry.h"
#include "terrain/animator/GLActors.h"

namespace suite {

inline constexpr int kActorRasterSize = TActorCanvas::kSize;

struct ActorRasterJob {
    const TActorPrimitive* Primitives = nullptr;  // normalised, as TActor keeps them
    std::size_t PrimitiveCount = 0;
    TActorView View;  // the eye, place, scale and light are used
    TRect Area;       // of the rendering, rows from the top
};

struct ActorRasterOut {
    TRect Box;  // within Area: where the model can reach; nothing is read outside it
    // Box's pixels as R, G, B, A bytes, bottom row first; room for
    // kActorRasterSize x kActorRasterSize pixels.
    std::uint8_t* Rgba = nullptr;
};

}  // namespace suite

// Draws Job into Out; 0 when drawn, otherwise no OpenGL could be had. Calls
// on one copy are taken one at a time.
extern "C" int SuiteRasterActor(const suite::ActorRasterJob* job, suite::ActorRasterOut* out) noexcept;
// Makes this copy's context current on the calling thread; 0 when it could
// be had.
extern "C" int SuiteActorRasterReady() noexcept;
using SuiteRasterActorFn = int (*)(const suite::ActorRasterJob*, suite::ActorRasterOut*) noexcept;
