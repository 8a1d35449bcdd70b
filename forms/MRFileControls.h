#pragma once
// Members of the MR family over the file picking controls
// (forms/FileControls.h): each adds only the MR abilities
// (forms/MRControl.h).
#include "forms/FileControls.h"
#include "forms/MRControl.h"

namespace suite {

class TMRFilterCombobox : public TMRControl<TFilterComboBox> {
    Q_OBJECT
public:
    explicit TMRFilterCombobox(QWidget* owner = nullptr) : TMRControl<TFilterComboBox>(owner) {}
};

class TMRDriveCombobox : public TMRControl<TDriveComboBox> {
    Q_OBJECT
public:
    explicit TMRDriveCombobox(QWidget* owner = nullptr) : TMRControl<TDriveComboBox>(owner) {}
};

class TMRDirectoryListbox : public TMRControl<TDirectoryListBox> {
    Q_OBJECT
public:
    explicit TMRDirectoryListbox(QWidget* owner = nullptr) : TMRControl<TDirectoryListBox>(owner) {}
};

class TMRFileListBox : public TMRControl<TFileListBox> {
    Q_OBJECT
public:
    explicit TMRFileListBox(QWidget* owner = nullptr) : TMRControl<TFileListBox>(owner) {}
};

}  // namespace suite
