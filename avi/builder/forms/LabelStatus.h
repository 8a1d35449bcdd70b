#pragma once
// A label as the status control of the frame builder's long work: a new
// caption is shown at once.
#include <QLabel>

#include "avi/builder/StatusControl.h"

namespace suite {

class TLabelStatus : public TStatusControl {
public:
    explicit TLabelStatus(QLabel* label) : label_(label) {}
    void SetCaption(const std::string& text) override {
        label_->setText(QString::fromStdString(text));
        label_->repaint();
    }

private:
    QLabel* label_;
};

}  // namespace suite
