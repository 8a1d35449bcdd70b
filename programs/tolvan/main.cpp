// tolvan: the terrain map editor. Arguments, joined by blanks, name a map
// file to open at start.
#include <QApplication>

#include <string>
#include <vector>

#include "terrain/editor/forms/HeightDlg.h"
#include "terrain/editor/forms/Tolvan.h"
#include "terrain/editor/forms/interpolate.h"
#include "terrain/editor/forms/longprogress.h"
#include "terrain/editor/forms/section.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tolvan");
    // The bytes of the command line as they stand (what Qt did not take
    // for itself): a name that is not UTF-8 must reach the system unchanged.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    suite::TTolvanForm form(arguments);
    suite::TSetHeightDlg setHeight(&form);
    form.DefineNet.HeightDialog = &setHeight;
    suite::TInterpolateDlg interpolate(&form);
    form.DefineNet.InterpolateDialog = &interpolate;
    form.DefineNet.InterpolationProgress = suite::LongProgressFactory(&form);
    form.show();
    suite::TSectionForm section(&form);  // a window of its own that closes with the main window
    form.SectionForm = &section;
    return QApplication::exec();
}
