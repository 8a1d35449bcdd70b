#pragma once
// Controls of the animator's dialogs, made with their object name and caption.
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace suite {

// A button; the default one is pressed by Return, the others are not.
inline QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, bool isDefault = false) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setDefault(isDefault);
    button->setAutoDefault(isDefault);
    return button;
}

inline QLabel* NamedLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace suite
