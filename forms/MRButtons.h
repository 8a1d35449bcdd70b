#pragma once
// Members of the MR family over Qt's buttons and scroll bar: each adds only
// the MR abilities (forms/MRControl.h); the bitmap button also fires
// OnDrawItem after it has drawn itself.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "forms/MRControl.h"

namespace suite {

class TMRCheckBox : public TMRControl<QCheckBox> {
    Q_OBJECT
public:
    explicit TMRCheckBox(QWidget* owner = nullptr) : TMRControl<QCheckBox>(owner) {}
};

class TMRRadioButton : public TMRControl<QRadioButton> {
    Q_OBJECT
public:
    explicit TMRRadioButton(QWidget* owner = nullptr) : TMRControl<QRadioButton>(owner) {}
};

class TMRScrollBar : public TMRControl<QScrollBar> {
    Q_OBJECT
public:
    explicit TMRScrollBar(QWidget* owner = nullptr) : TMRControl<QScrollBar>(owner) {}
};

class TMRBitBtn : public TMRControl<QPushButton> {
    Q_OBJECT
public:
    explicit TMRBitBtn(QWidget* owner = nullptr) : TMRControl<QPushButton>(owner) {}

    TNotifyEvent OnDrawItem;

protected:
    void paintEvent(QPaintEvent* event) override {
        TMRControl<QPushButton>::paintEvent(event);
        if (OnDrawItem) OnDrawItem(this);
    }
};

}  // namespace suite
