// The form tests run inside one QApplication (see QtTestMain.h).
#include "tests/gui/QtTestMain.h"

int main(int argc, char** argv) { return RunQtTests(argc, argv); }
