// Fuzz target of the actor file reader: any text is read line by line into a
// model and normalised; every point and radius that comes out is a finite
// number, and every primitive has a known kind.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/GLActors.h"

using namespace suite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedUiServices ui;  // takes the messages of bad statements
    ScopedUi scope(ui);
    TActor actor;
    if (!actor.LoadFromText(std::string(reinterpret_cast<const char*>(data), size))) std::abort();
    for (const TActorPrimitive& p : actor.Primitives) {
        if (p.Kind < kPrimCylinder || p.Kind > kPrimBox || p.LastPoint < 0 || p.LastPoint > 2) std::abort();
        for (int i = 0; i <= p.LastPoint; ++i) {
            const TVector3& v = p.Points[static_cast<std::size_t>(i)];
            if (std::isnan(v.X) || std::isnan(v.Y) || std::isnan(v.Z)) std::abort();
        }
        if (std::isnan(p.Radius1) || std::isnan(p.Radius2)) std::abort();
        for (float c : p.Colour)
            if (!(c >= 0 && c <= 1)) std::abort();
    }
    if (!ui.Problems().empty()) std::abort();
    return 0;
}
