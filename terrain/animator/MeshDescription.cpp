/*
 * Builds the whole mesh text in memory from the view's header and points, then hands it to a
 * single atomic save.
 */
#include "terrain/animator/MeshDescription.h"

#include <iomanip>
#include <sstream>

#include "platform/base/AtomicSave.h"
#include "terrain/animator/Landview.h"

namespace suite {

void WriteMeshDescription(TViewNet& view, const std::string& fileName) {
    std::ostringstream out;
    // The classic locale keeps the decimal sign a point and puts no grouping marks into numbers.
    out.imbue(std::locale::classic());
    // 17 significant digits are enough to read back exactly the same double.
    out << std::setprecision(17);
    const TMapHeader& h = view.Header;
    out << "view " << view.Image.Width() << ' ' << view.Image.Height() << '\n';
    out << "perspective " << h.Perspective << '\n';
    out << "eye " << h.Camera.X << ' ' << h.Camera.Y << ' ' << h.Camera.Z << '\n';
    out << "target " << h.Target.X << ' ' << h.Target.Y << ' ' << h.Target.Z << '\n';
    out << "zscale " << view.ZScale << '\n';
    out << "grid " << h.Columns << ' ' << h.Rows << '\n';
    for (std::int32_t i = 1; i <= view.GetPointCount(); ++i) {
        const TNetPoint* p = view.GetPoint(i);
        out << p->X << ' ' << p->Y << ' ' << p->Z << '\n';
    }
    AtomicSaveText(fileName, out.str());
}

}  // namespace suite
