// kestrune: the terrain animator. The command line, joined by blanks, names
// a landscape map to open.
#include <QApplication>
#include <QLocale>

#include <string>
#include <vector>

#include "terrain/animator/forms/Viewform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    QApplication::setApplicationName("Kestrune 2");
    suite::TViewer viewer;
    viewer.show();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    viewer.FormCreate(arguments);
    return app.exec();
}
