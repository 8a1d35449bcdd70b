// Fuzz target of the animation script reader: any text either reads or
// fails with a script error; the count stays within the buffer and every
// point read is a finite number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/base/Errors.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/AnimationScript.h"

using namespace suite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedUiServices ui;  // takes the token splitter's messages
    ScopedUi scope(ui);
    static TAnimationPath path;
    path = TAnimationPath{};
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        ReadAnimationScript(in, path);
    } catch (const EFileInvalid&) {
    }
    if (path.PathCount < -1 || path.PathCount > kMaxPathPoints) std::abort();
    for (int i = 0; i < std::min(path.PathCount + 1, kMaxPathPoints); ++i) {
        const TPathPoint& p = path.Points[static_cast<std::size_t>(i)];
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z) || !std::isfinite(p.TargetX) ||
            !std::isfinite(p.TargetY)) {
            std::abort();
        }
    }
    if (!ui.Problems().empty()) std::abort();
    return 0;
}
