#pragma once
// Drawing an actor's model with OpenGL: the part of its 250 x 250 rendering
// that the model can reach inside an area, read back.
//
// The drawings go through the program's one off-screen context, one at a
// time, whichever thread asks: Mesa rasterises the pictures of all its
// contexts one after another anyway, so a context per thread would only
// cost memory. The context is current on the drawing thread only while it
// draws.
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

// Draws Job into Out; false when no OpenGL could be had. Any thread may
// call; the drawings are taken one at a time.
bool RasterActor(const ActorRasterJob& job, ActorRasterOut& out) noexcept;
// Whether the context the actors are drawn with can be had.
bool ActorRasterReady() noexcept;

}  // namespace suite
