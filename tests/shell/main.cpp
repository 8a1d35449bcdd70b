// The shell tests run inside one QApplication (the viewer windows and the
// hourglass need one), on the off-screen platform unless another is chosen.
#include <QApplication>
#include <QLocale>

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
