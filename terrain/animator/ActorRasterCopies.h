#pragma once
// The copies of the actor drawing library (raster/ActorRaster.h) that the
// threads of a picture draw with.
#include "terrain/animator/raster/ActorRaster.h"

namespace suite {

// The drawing function for worker Worker of a picture. Worker 0, the thread
// that asked for the picture, draws with the copy the program links; each
// further worker with a copy loaded for it on first use into a link
// namespace of its own, kept until the program ends. Where no further copy
// can be loaded the linked one serves, and those drawings wait for each
// other.
SuiteRasterActorFn ActorRasterFor(int worker);

}  // namespace suite
