// dromlet: the AVI recompressor. The command line is ignored.
#include <QApplication>

#include "avi/recompressor/forms/Unit1.h"
#include "forms/CompressionDialog.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dromlet");
    suite::QtCompressionChooser chooser;
    suite::SetCompressionChooser(&chooser);
    suite::TForm1 form;
    form.show();
    int result = app.exec();
    suite::SetCompressionChooser(nullptr);
    return result;
}
