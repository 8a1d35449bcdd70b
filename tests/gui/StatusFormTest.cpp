// The "Status" progress form.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <chrono>

#include <gtest/gtest.h>

#include "forms/Statdlg.h"

using suite::TStatus;

namespace {

TEST(StatusForm, LayoutAndCaptions) {
    TStatus form;
    EXPECT_EQ(form.windowTitle(), "Status");
    EXPECT_EQ(form.size(), QSize(283, 129));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.isModal());
    struct Expected { const char* name; QRect geometry; } controls[] = {
        {"Label1", QRect(8, 8, 257, 17)},
        {"Label2", QRect(8, 32, 257, 17)},
        {"Gauge1", QRect(24, 64, 225, 25)},
        {"AbortButton", QRect(64, 96, 145, 25)},
    };
    // The controls are looked up by object name, so renaming one breaks this test even if the
    // member pointer still works.
    for (const Expected& e : controls) {
        auto* w = form.findChild<QWidget*>(e.name);
        // Stops the test here, since the next check would use the null pointer.
        ASSERT_NE(w, nullptr) << e.name;
        EXPECT_EQ(w->geometry(), e.geometry) << e.name;
    }
    EXPECT_EQ(form.AbortButton->text(), "Cancel");
    EXPECT_TRUE(form.AbortButton->isDefault());
    EXPECT_EQ(form.Gauge1->minimum(), 0);
    EXPECT_EQ(form.Gauge1->maximum(), 100);
    EXPECT_EQ(form.Gauge1->value(), 0);
    EXPECT_TRUE(form.Running());
}

TEST(StatusForm, TheProgressInterfaceSetsTheControls) {
    TStatus form;
    // Calls go through the interface, as code that knows only Progress would make them, and the
    // results are read from the form's controls.
    suite::Progress& progress = form;
    progress.SetTitle("Loading Status");
    progress.SetCaption1("Loading");
    progress.SetCaption2("Initialization");
    progress.SetPercent(42);
    EXPECT_EQ(form.windowTitle(), "Loading Status");
    EXPECT_EQ(form.Label1->text(), "Loading");
    EXPECT_EQ(form.Label2->text(), "Initialization");
    EXPECT_EQ(form.Gauge1->value(), 42);
    EXPECT_EQ(form.Gauge1->text(), "42%");
    // QProgressBar ignores a value beyond its range, which would leave 42 here; getting 100 means
    // the form limits the percentage itself.
    progress.SetPercent(250);
    EXPECT_EQ(form.Gauge1->value(), 100);
    EXPECT_FALSE(progress.Cancelled());
}

TEST(StatusForm, ACancelClickClearsTheRunningFlagAndChangesNothingElse) {
    TStatus form;
    form.SetCaption1("Rendering");
    form.SetCaption2("Sky");
    form.SetPercent(30);
    form.show();
    QTest::mouseClick(form.AbortButton, Qt::LeftButton);
    EXPECT_FALSE(form.Running());
    EXPECT_TRUE(form.Cancelled());
    // Cancelling only sets the flag that the running work can ask for; the window stays up and
    // keeps its texts and percentage.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Label1->text(), "Rendering");
    EXPECT_EQ(form.Label2->text(), "Sky");
    EXPECT_EQ(form.Gauge1->value(), 30);
    EXPECT_EQ(form.AbortButton->text(), "Cancel");
}

TEST(StatusForm, EscapeAndClosingTheWindowCancelToo) {
    TStatus form;
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.Running());
    EXPECT_TRUE(form.isVisible());

    // A fresh form is needed because the first one's flag is already cleared and would hide a
    // failure to react to closing.
    TStatus other;
    other.show();
    other.close();
    EXPECT_FALSE(other.Running());
}

TEST(StatusForm, PollLetsTheEventLoopRunAtMostEveryThirtyMilliseconds) {
    TStatus form;
    form.show();
    // A click waiting in the event queue is seen by the first poll.
    QMetaObject::invokeMethod(form.AbortButton, "click", Qt::QueuedConnection);
    EXPECT_FALSE(form.Cancelled());
    EXPECT_TRUE(form.Poll());

    auto now = std::chrono::steady_clock::time_point{};
    TStatus second;
    // The clock reads the local variable by reference, so adding to it moves the form's time
    // without any real waiting.
    second.SetClock([&now] { return now; });
    second.show();
    // The first poll runs the loop even at time zero, and the thirty milliseconds count from here.
    EXPECT_FALSE(second.Poll());  // runs the loop once
    QMetaObject::invokeMethod(second.AbortButton, "click", Qt::QueuedConnection);
    now += std::chrono::milliseconds(29);
    EXPECT_FALSE(second.Poll());  // too soon: the loop does not run again
    EXPECT_TRUE(second.Running());
    // That makes 30 ms since the first poll, so the loop runs again and delivers the click that
    // has been waiting since then.
    now += std::chrono::milliseconds(1);
    EXPECT_TRUE(second.Poll());
}

}  // namespace
