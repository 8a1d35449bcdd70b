// plivex, the AVI frame builder: the frame list window, then the hidden
// window of the capture tool. The program ends when the frame list window
// closes; the command line is not read.
#include <QApplication>

#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Radunit1.h"
#include "forms/CompressionDialog.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Plivex");
    QApplication::setQuitOnLastWindowClosed(false);
    // The compression dialog of "Always Ask For Compression".
    suite::QtCompressionChooser chooser;
    suite::SetCompressionChooser(&chooser);
    suite::TAVIListWnd AVIListWnd;
    suite::TCWnd CWnd(&AVIListWnd);
    suite::EndProgramWithWindow(AVIListWnd);
    AVIListWnd.show();
    const int result = app.exec();
    suite::SetCompressionChooser(nullptr);
    return result;
}
