// The numeric edit control, driven by key and focus events; every message
// it shows is read back from the scripted dialogs.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/ui/ScriptedUiServices.h"
#include "forms/FlEdit.h"

using suite::TFloatEdit;

namespace {

// A dialog holding the edit and a second control to move the focus to.
class FloatEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&form);
        edit = new TFloatEdit(&form);
        other = new QLineEdit(&form);
        layout->addWidget(edit);
        layout->addWidget(other);
        QObject::connect(&form, &QDialog::rejected, [this] { ++rejections; });
        form.show();
        QApplication::setActiveWindow(&form);
        other->setFocus(Qt::OtherFocusReason);
    }
    void TearDown() override { EXPECT_TRUE(ui.Problems().empty()); }

    void Enter() {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }
    void Leave() { other->setFocus(Qt::TabFocusReason); }
    void ClearText() {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    void Type(const char* keys) {
        for (const char* k = keys; *k; ++k) QTest::keyClick(edit, *k);
    }

    suite::ScriptedUiServices ui;
    suite::ScopedUi scoped{ui};
    QDialog form;
    TFloatEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    int rejections = 0;
};

TEST_F(FloatEditTest, ValueWritesAreClampedAndFormatted) {
    EXPECT_EQ(edit->text(), "0.0");
    EXPECT_EQ(edit->Digits(), 1);
    EXPECT_EQ(edit->Min(), 0);
    EXPECT_EQ(edit->Max(), 99999999.9L);
    EXPECT_EQ(edit->ErrorMessage(), "[No Text]");
    edit->SetMax(9999.9L);
    edit->SetValue(12.345L);
    EXPECT_EQ(edit->text(), "12.3");
    edit->SetValue(10000);  // no message: ErrorMessage is "[No Text]"
    EXPECT_EQ(edit->text(), "9999.9");
    EXPECT_TRUE(ui.Messages().empty());
    edit->SetErrorMessage("Height out of range");
    edit->SetValue(10000);
    EXPECT_EQ(edit->text(), "9999.9");
    edit->SetValue(-3);
    EXPECT_EQ(edit->text(), "0.0");
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"Height out of range", "Height out of range"}));
}

TEST_F(FloatEditTest, DigitsMinAndMaxWritesReformatAndWarn) {
    edit->SetValue(2.5L);
    edit->SetDigits(3);
    EXPECT_EQ(edit->text(), "2.500");
    edit->SetDigits(0);
    EXPECT_EQ(edit->text(), "3");  // halves away from zero
    edit->SetDigits(40);
    EXPECT_EQ(edit->Digits(), 18);
    edit->SetDigits(1);

    edit->SetMax(100);
    edit->SetMin(500);  // above Max
    EXPECT_EQ(edit->Min(), 100);
    EXPECT_EQ(edit->text(), "100.0");
    edit->SetMin(10);
    edit->SetMax(5);  // below Min
    EXPECT_EQ(edit->Max(), 10);
    EXPECT_EQ(edit->text(), "10.0");
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"Min-Value has to be less than or equal to Max-Value !",
                                                        "Max-Value has to be greater than or equal to Min-Value !"}));
}

TEST_F(FloatEditTest, ValueReadNeverWarns) {
    edit->SetMin(-5);
    edit->SetMax(50);
    struct Case { const char* text; long double value; } cases[] = {
        {"abc", -5}, {"", 0}, {"-", 0}, {".", 0}, {"12.5", 12.5L}, {" 7 ", 7}, {"1e1", 10},
        {"99", 50},  {"-9", -5}, {"1,5", -5}, {"inf", -5}, {"1e9999", -5},
    };
    for (const Case& c : cases) {
        edit->setText(c.text);
        EXPECT_EQ(edit->Value(), c.value) << c.text;
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(FloatEditTest, MinusIsRefusedWhenMinIsNotNegative) {
    edit->SetDigits(0);
    edit->SetMax(99999);
    edit->SetMin(21);
    edit->SetErrorMessage("E: 21 to 99999");
    EXPECT_EQ(edit->text(), "21");
    Enter();
    edit->setCursorPosition(0);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "21");
    // "5" in an empty control is below Min: the message, the entry value
    // back, and the focus stays.
    ClearText();
    Type("5");
    EXPECT_EQ(edit->text(), "5");
    Leave();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"E: 21 to 99999"});
    EXPECT_EQ(edit->text(), "21");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "21");
}

TEST_F(FloatEditTest, ALoneMinusBecomesMinusZero) {
    edit->SetMin(-1000);
    Enter();
    ClearText();
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "-0");
    EXPECT_EQ(edit->selectedText(), "0");
    EXPECT_EQ(edit->selectionStart(), 1);
    QTest::keyClick(edit, '-');  // a second minus is refused
    EXPECT_EQ(edit->text(), "-0");
    Type("75");
    EXPECT_EQ(edit->text(), "-75");
    edit->setCursorPosition(2);
    QTest::keyClick(edit, '-');  // never after the first character
    EXPECT_EQ(edit->text(), "-75");
    Leave();
    EXPECT_EQ(edit->text(), "-75.0");
    EXPECT_EQ(edit->Value(), -75);
}

TEST_F(FloatEditTest, DecimalsAreLimitedByDigits) {
    edit->SetDigits(2);
    Enter();
    ClearText();
    QTest::keyClick(edit, '.');  // a lone separator becomes 0.0 with the last 0 selected
    EXPECT_EQ(edit->text(), "0.0");
    EXPECT_EQ(edit->selectedText(), "0");
    EXPECT_EQ(edit->selectionStart(), 2);
    ClearText();
    Type("1.234");
    EXPECT_EQ(edit->text(), "1.23");  // the third decimal is refused
    QTest::keyClick(edit, '.');       // a second separator too
    QTest::keyClick(edit, 'x');       // and anything that is not part of a number
    QTest::keyClick(edit, ' ');
    EXPECT_EQ(edit->text(), "1.23");
    QTest::keyClick(edit, Qt::Key_Backspace);  // editing keys still work
    QTest::keyClick(edit, Qt::Key_Home);
    Type("4");
    EXPECT_EQ(edit->text(), "41.2");
    // Typing over a selection counts the decimals after the replacement.
    edit->setSelection(3, 1);
    Type("9");
    EXPECT_EQ(edit->text(), "41.9");

    edit->SetDigits(0);
    ClearText();
    Type("3.5");
    EXPECT_EQ(edit->text(), "35");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(FloatEditTest, EscapePutsTheEntryValueBackAndTheFormSeesIt) {
    edit->SetValue(12.5L);
    Enter();
    EXPECT_EQ(edit->EntryValue(), 12.5L);
    ClearText();
    Type("99");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "12.5");
    EXPECT_EQ(edit->selectedText(), "12.5");
    EXPECT_EQ(rejections, 1);
}

TEST_F(FloatEditTest, LeavingReformatsAValidNumber) {
    edit->SetDigits(2);
    edit->SetMax(1000);
    int exits = 0;
    QObject::connect(edit, &TFloatEdit::Exited, [&] { ++exits; });
    Enter();
    ClearText();
    Type("12");
    Leave();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(edit->text(), "12.00");
    EXPECT_EQ(edit->Value(), 12);
    EXPECT_TRUE(other->hasFocus());
    // Text that is not a number (pasted, not typed) is refused without a
    // message when ErrorMessage is "[No Text]", and the focus stays.
    Enter();
    edit->setText("1-2");
    Leave();
    EXPECT_EQ(edit->text(), "12.00");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(ui.Messages().empty());
    // Another window taking the focus is not leaving the control.
    edit->setText("5000");
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &away);
    EXPECT_EQ(edit->text(), "5000");
}

TEST_F(FloatEditTest, AFailureInsideAnOperationShowsFL002AndTheControlStaysUsable) {
    edit->SetValue(4);
    edit->SetValue(std::numeric_limits<long double>::quiet_NaN());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"FL002: Error in TFledit"});
    EXPECT_EQ(edit->text(), "4.0");
    edit->SetValue(5);
    EXPECT_EQ(edit->text(), "5.0");
}

TEST(FloatEditFormat, FixedPointWithDigitsDecimals) {
    struct Case { long double value; int digits; const char* text; } cases[] = {
        {12.345L, 2, "12.35"},  // 18 significant digits first, then halves away from zero
        {0.125L, 2, "0.13"},    {2.5L, 0, "3"},     {-2.5L, 0, "-3"},   {-0.04L, 1, "0.0"},
        {99999999.9L, 1, "99999999.9"},             {0, 3, "0.000"},    {1e20L, 0, "100000000000000000000"},
        {0.000001L, 18, "0.000001000000000000"},    {9.96L, 1, "10.0"}, {-1000, 0, "-1000"},
    };
    for (const Case& c : cases) EXPECT_EQ(TFloatEdit::Format(c.value, c.digits, '.'), c.text) << c.text;
    EXPECT_EQ(TFloatEdit::Format(1.5L, 1, ','), "1,5");
    EXPECT_THROW(TFloatEdit::Format(std::numeric_limits<long double>::infinity(), 1, '.'), std::domain_error);
}

TEST(FloatEditFormat, ParsingFollowsTheSeparator) {
    EXPECT_EQ(TFloatEdit::Parse("1,5", ','), 1.5L);
    EXPECT_FALSE(TFloatEdit::Parse("1.5", ','));
    EXPECT_EQ(TFloatEdit::Parse("+2", '.'), 2.0L);
    for (const char* bad : {"", "-", ".", "1.2.3", "0x10", "nan", "1 2", "--1"})
        EXPECT_FALSE(TFloatEdit::Parse(bad, '.')) << bad;
}

}  // namespace

namespace {

TEST(FloatEditLocale, TheSeparatorIsTheLocalesAtCreation) {
    suite::ScriptedUiServices ui;
    suite::ScopedUi scoped(ui);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TFloatEdit edit;
    QLocale::setDefault(QLocale::c());  // later changes do not matter
    EXPECT_EQ(edit.DecimalSeparator(), QChar(','));
    EXPECT_EQ(edit.text(), "0,0");
    edit.SetDigits(2);
    edit.selectAll();
    for (char k : std::string("12.,345")) QTest::keyClick(&edit, k);
    EXPECT_EQ(edit.text(), "12,34");
    EXPECT_EQ(edit.Value(), 12.34L);
    edit.setText("3.5");
    EXPECT_EQ(edit.Value(), 0);  // a point is not a number here: Min
    EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
