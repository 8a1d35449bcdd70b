#pragma once
// A single-line edit that takes only a decimal number between Min and Max,
// shown with a fixed number of decimals.
//
// Typing is filtered: digits, the locale's decimal separator (once, and only
// when Digits > 0, with no more than Digits decimals) and a leading minus
// (only when Min < 0). A lone "-" becomes "-0" and a lone separator "0.0",
// with the last "0" selected. Escape puts back the value the control had when
// it received the focus. Leaving the control with a text that is not a number
// or is out of range shows ErrorMessage, puts the entry value back and keeps
// the focus; otherwise the text is reformatted. Messages go through Ui().
#include <QLineEdit>

#include <optional>
#include <string>

namespace suite {

class TFloatEdit : public QLineEdit {
    Q_OBJECT
public:
    // ErrorMessage meaning "no message".
    static constexpr const char* kNoText = "[No Text]";
    static constexpr int kMaxDigits = 18;

    explicit TFloatEdit(QWidget* owner = nullptr);

    int Digits() const { return digits_; }
    void SetDigits(int digits);
    // Reading parses the text: empty, "-" or the separator alone count as 0,
    // what does not convert gives Min, the result is kept within Min..Max.
    long double Value() const;
    // Writing keeps the value within Max and Min (showing ErrorMessage when it
    // is outside) and shows it with Digits decimals.
    void SetValue(long double value);
    long double Min() const { return min_; }
    void SetMin(long double min);
    long double Max() const { return max_; }
    void SetMax(long double max);
    const std::string& ErrorMessage() const { return errorMessage_; }
    void SetErrorMessage(const std::string& message) { errorMessage_ = message; }

    QChar DecimalSeparator() const { return separator_; }
    long double EntryValue() const { return entryValue_; }

    // Parses a decimal number written with the given separator (blanks around
    // it, a sign and an exponent allowed); nothing when it does not convert.
    static std::optional<long double> Parse(const QString& text, QChar separator);
    // The number in fixed-point form with the given decimals (at most 18
    // significant digits, halves rounded away from zero, no thousands
    // separators). Throws std::domain_error for a value that is not finite.
    static QString Format(long double value, int digits, QChar separator);

signals:
    // The control is being left (before its text is checked).
    void Exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    long double ReadValue() const;
    void WriteValue(long double value);
    void ShowErrorMessage() const;
    // Handles a typed character; true when it was used up here.
    bool FilterKey(QChar key);
    void CheckOnExit();
    template <typename Action>
    void Guarded(Action action);

    int digits_ = 1;
    long double min_ = 0;
    long double max_ = 99999999.9L;
    std::string errorMessage_ = kNoText;
    QChar separator_ = '.';
    long double entryValue_ = 0;
    bool checking_ = false;
};

}  // namespace suite
