// Fuzz target of the path editor's script reader: any text either reads or
// fails with a script error; the control points never pass the path type's
// limit, the parameters stay in their range, and no path is read.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/base/Errors.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/PathScript.h"

using namespace suite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedUiServices ui;  // takes the token splitter's messages
    ScopedUi scope(ui);
    TCameraPath path;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        ReadPathScript(in, path);
    } catch (const EFileInvalid&) {
    }
    if (path.ControlCount < 0 || path.ControlCount > path.MaxPoints || path.MaxPoints > kMaxControlPoints) {
        std::abort();
    }
    if (path.Height < 0 || path.Height > 9999 || path.MinHeight < 0 || path.MinHeight > 9999) std::abort();
    if (path.Speed.size() > 10 || path.PathCount() != 0) std::abort();
    if (!ui.Problems().empty()) std::abort();
    return 0;
}
