/*
 * Keeps a line edit on a decimal number within a range. The text is the store of the current
 * value: ReadValue() parses and clamps it, WriteValue() clamps and formats a new one. Typed
 * characters are checked against the text they would produce, and leaving the control checks the
 * whole entry and, when it is unfit, goes back to the value noted when the focus came in. The
 * setters and event handlers run this work through Guarded(), which turns an exception into a
 * message.
 */
#include "forms/FlEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/ui/UiServices.h"

namespace suite {

namespace {

const char* const kCreateError = "FL001: Error on create TFledit";
const char* const kOperationError = "FL002: Error in TFledit";
const char* const kMinAboveMax = "Min-Value has to be less than or equal to Max-Value !";
const char* const kMaxBelowMin = "Max-Value has to be greater than or equal to Min-Value !";

// Adds one to a string of decimal digits.
std::string Increment(std::string digits) {
    // Nines turn to 0 from the right until a digit can be raised: 199 gives 200. When all are
    // nines a 1 goes in front: 99 gives 100.
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) digits.insert(digits.begin(), '1');
    else ++digits[static_cast<std::size_t>(i)];
    return digits;
}

}  // namespace

TFloatEdit::TFloatEdit(QWidget* owner) : QLineEdit(owner) {
    try {
        QString point = QLocale().decimalPoint();
        separator_ = point.isEmpty() ? QChar('.') : point.front();
        WriteValue(0);
    } catch (...) {
        Ui().ShowError(kCreateError);
    }
}

// Stops exceptions here, because they must not pass through Qt's event handling. Members an action
// has already set stay set.
template <typename Action>
void TFloatEdit::Guarded(Action action) {
    try {
        action();
    } catch (...) {
        Ui().ShowError(kOperationError);
    }
}

std::optional<long double> TFloatEdit::Parse(const QString& text, QChar separator) {
    std::string s = text.trimmed().toStdString();
    std::string sep = QString(separator).toStdString();
    // Only the separator may stand for the decimal point.
    if (sep != ".") {
        // With a comma as separator "1,5" becomes "1.5", but an entered "1.5" is refused. Only the
        // first separator is replaced, so a second comma fails the character check below.
        if (s.find('.') != std::string::npos) return std::nullopt;
        std::size_t at = s.find(sep);
        if (at != std::string::npos) s.replace(at, sep.size(), ".");
    }
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    // Plain decimal notation only: no "inf", "nan" or hexadecimal.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    long double value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // Text left over after the number, as in "1-2", is refused, and so is a number too large for
    // the type.
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Rounds on the decimal digits. 2.345 at 2 digits: exponent 0, shift -15, keep 3, so "234" and a
// next digit of 5 give "235", shown as 2.35.
QString TFloatEdit::Format(long double value, int digits, QChar separator) {
    if (!std::isfinite(value)) throw std::domain_error("not a finite number");
    digits = std::clamp(digits, 0, kMaxDigits);
    // 18 significant digits first: d.ddddddddddddddddde<exp>.
    char buf[64];
    auto [end, error] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
    if (error != std::errc()) throw std::domain_error("cannot format");
    std::string sci(buf, end);
    bool negative = sci.front() == '-';
    if (negative) sci.erase(0, 1);
    std::size_t e = sci.find('e');
    std::string mantissa = sci.substr(0, 1) + sci.substr(2, e - 2);  // 18 digits
    int exponent = std::stoi(sci.substr(e + 1));
    // value * 10^digits = mantissa * 10^shift
    int shift = exponent - 17 + digits;
    std::string scaled;
    if (shift >= 0) {
        scaled = mantissa + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        // The count of mantissa digits left. 0.005 at 2 digits has keep 0: "0" is raised to "1",
        // giving 0.01. Below 0 the value is under a tenth of the last place and becomes 0.
        int keep = 18 + shift;
        if (keep < 0) {
            scaled = "0";
        } else {
            scaled = mantissa.substr(0, static_cast<std::size_t>(keep));
            if (scaled.empty()) scaled = "0";
            if (mantissa[static_cast<std::size_t>(keep)] >= '5') scaled = Increment(scaled);  // halves away from zero
        }
    }
    std::size_t nonzero = scaled.find_first_not_of('0');
    scaled = nonzero == std::string::npos ? "0" : scaled.substr(nonzero);
    // -0.001 at 2 digits is shown as 0.00, without a minus.
    if (scaled == "0") negative = false;
    if (scaled.size() < static_cast<std::size_t>(digits) + 1)
        scaled.insert(0, static_cast<std::size_t>(digits) + 1 - scaled.size(), '0');
    QString text = QString::fromStdString(scaled);
    if (digits > 0) text.insert(text.size() - digits, separator);
    if (negative) text.prepend('-');
    return text;
}

long double TFloatEdit::ReadValue() const {
    QString t = text();
    long double v;
    if (t.isEmpty() || t == "-" || t == QString(separator_)) {
        v = 0;
    } else {
        // Unreadable text counts as the minimum, while the empty or just begun text above counts
        // as 0; both are then brought into the range.
        std::optional<long double> parsed = Parse(t, separator_);
        v = parsed ? *parsed : min_;
    }
    if (v < min_) v = min_;
    if (v > max_) v = max_;
    return v;
}

void TFloatEdit::WriteValue(long double value) {
    if (!std::isfinite(value)) throw std::domain_error("not a finite number");
    if (value > max_) {
        ShowErrorMessage();
        value = max_;
    }
    if (value < min_) {
        ShowErrorMessage();
        value = min_;
    }
    setText(Format(value, digits_, separator_));
}

void TFloatEdit::ShowErrorMessage() const {
    if (errorMessage_ != kNoText) Ui().ShowMessage(errorMessage_);
}

long double TFloatEdit::Value() const {
    long double v = min_;
    try {
        v = ReadValue();
    } catch (...) {
        Ui().ShowError(kOperationError);
    }
    return v;
}

void TFloatEdit::SetValue(long double value) {
    Guarded([&] { WriteValue(value); });
}

void TFloatEdit::SetDigits(int digits) {
    Guarded([&] {
        if (digits == digits_) return;
        digits_ = std::clamp(digits, 0, kMaxDigits);
        // The value comes back from the shown text, so dropped decimals are lost: 2.35 set to 0
        // digits and back to 2 gives 2.00.
        WriteValue(ReadValue());
    });
}

void TFloatEdit::SetMin(long double min) {
    Guarded([&] {
        if (min == min_) return;
        if (min > max_) {
            Ui().ShowMessage(kMinAboveMax);
            min = max_;
        }
        min_ = min;
        // ReadValue() already clamps to the new limit, so the value moves into the range without
        // the range message.
        WriteValue(ReadValue());
    });
}

void TFloatEdit::SetMax(long double max) {
    Guarded([&] {
        if (max == max_) return;
        if (max < min_) {
            Ui().ShowMessage(kMaxBelowMin);
            max = min_;
        }
        max_ = max;
        WriteValue(ReadValue());
    });
}

// Returns true when the key is used up, either refused or already handled; false lets QLineEdit
// insert it.
bool TFloatEdit::FilterKey(QChar key) {
    const QString current = text();
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selLength = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    QString rest = current;
    rest.remove(selStart, selLength);

    const bool isDigit = key >= QChar('0') && key <= QChar('9');
    const bool isSeparator = key == separator_;
    const bool isMinus = key == QChar('-');
    if (!isDigit && !isSeparator && !isMinus) return true;
    if (isSeparator && (rest.contains(separator_) || digits_ == 0)) return true;
    if (isMinus && (rest.contains('-') || min_ >= 0)) return true;

    QString next = current;
    next.replace(selStart, selLength, key);
    int sepAt = static_cast<int>(next.indexOf(separator_));
    if (sepAt >= 0 && next.size() - sepAt - 1 > digits_) return true;
    if (isMinus && next.indexOf('-') != 0) return true;

    if (next == "-") {
        setText("-0");
        // The 0 is selected so that the next digit replaces it: 5 gives "-5".
        setSelection(1, 1);
        return true;
    }
    if (next == QString(separator_)) {
        setText(QString("0") + separator_ + "0");
        setSelection(2, 1);
        return true;
    }
    return false;
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Guarded([&] {
            WriteValue(entryValue_);
            selectAll();
        });
        QLineEdit::keyPressEvent(event);  // the form still sees Escape
        return;
    }
    const QString typed = event->text();
    const bool commandKey = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Backspace and Delete carry control characters as text, so a test for empty text alone would
    // not find them.
    if (typed.isEmpty() || commandKey || typed.front() < QChar(' ') || typed.front() == QChar(0x7F)) {
        QLineEdit::keyPressEvent(event);  // editing and navigation keys
        return;
    }
    bool usedUp = true;
    Guarded([&] {
        usedUp = typed.size() != 1 || FilterKey(typed.front());
    });
    if (usedUp) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TFloatEdit::focusInEvent(QFocusEvent* event) {
    Guarded([&] { entryValue_ = ReadValue(); });
    QLineEdit::focusInEvent(event);
}

void TFloatEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu is not leaving the control.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // A message or setFocus() inside the check can move the focus again; this keeps a second check
    // from starting within the first.
    if (checking_) return;
    checking_ = true;
    Guarded([&] { CheckOnExit(); });
    checking_ = false;
}

void TFloatEdit::CheckOnExit() {
    // Taken before Exited is sent, so a text changed by a handler is not what gets checked.
    const QString entered = text();
    emit Exited();
    std::optional<long double> number = Parse(entered, separator_);
    // Empty text is refused here, although ReadValue() counts it as 0.
    if (!number || *number < min_ || *number > max_) {
        ShowErrorMessage();
        WriteValue(entryValue_);
        selectAll();
        setFocus(Qt::OtherFocusReason);
        return;
    }
    setText(Format(*number, digits_, separator_));
    // Checks the range again on the rounded number, since rounding can carry it past a limit.
    WriteValue(Parse(text(), separator_).value_or(min_));
}

}  // namespace suite
