#pragma once
// The main of a form test program: one QApplication, on the off-screen
// platform unless another is chosen, with the C locale (decimal point ".").
#include <QApplication>
#include <QLocale>

#include <cstdlib>

#include <gtest/gtest.h>

inline int RunQtTests(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
