/*
 * Builds the dialog that asks for the settings of a flight animation and hands them out once it is
 * accepted. The constructor makes the controls, lays them out and then adapts the antialiasing box
 * to the display. The frame size is not stored: the four radio buttons stand in the order of the
 * flight size table, and the checked one is looked up there when the size is asked for.
 */
#include "terrain/animator/forms/Animparm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/raster/DisplayFacts.h"
#include "terrain/animator/ScriptRun.h"
#include "terrain/animator/forms/DialogHelp.h"
#include "terrain/animator/forms/DialogParts.h"

namespace suite {

namespace {
constexpr int kHelpContext = 53;
}

TAnimParams::TAnimParams(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("AnimParams");
    setWindowTitle("Flight Animation Parameters");

    Label1 = NamedLabel(this, "Label1", "File name prefix:");
    FilePattern = new QLineEdit(this);
    FilePattern->setObjectName("FilePattern");
    FilePattern->setMaxLength(5);
    FilePattern->setToolTip("BMP file prefix - up to 5 chars");
    Label1->setBuddy(FilePattern);

    Label2 = NamedLabel(this, "Label2", "Animation size:");
    // Holds the addresses of the members, so one loop can create the buttons and another can place
    // them. The order must agree with the size table and with FrameSize.
    QRadioButton** sizes[] = {&Size1, &Size2, &Size3, &Size4};
    for (int i = 0; i < 4; ++i) {
        const TPoint s = kFlightSizes[i];
        // The caption is made from the table entry, so the text and the size returned cannot drift
        // apart.
        auto* radio = new QRadioButton(QString("%1 x %2").arg(s.X).arg(s.Y), this);
        radio->setObjectName(QString("Size%1").arg(i + 1));
        if (i < 3) radio->setToolTip("Animation size");
        *sizes[i] = radio;
    }
    Size1->setChecked(true);

    Label3 = NamedLabel(this, "Label3", "Viewing Angle (level flight = 0)");
    ViewAngle = new QSpinBox(this);
    ViewAngle->setObjectName("ViewAngle");
    ViewAngle->setRange(0, 90);
    ViewAngle->setValue(0);

    AntiAlias = new QCheckBox("Perform antialiasing", this);
    AntiAlias->setObjectName("AntiAlias");
    AntiAlias->setLayoutDirection(Qt::RightToLeft);  // the text left of the box

    OKBtn = NamedButton(this, "OKBtn", "OK", true);
    CancelBtn = NamedButton(this, "CancelBtn", "Cancel");
    HelpBtn = NamedButton(this, "HelpBtn", "&Help");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TAnimParams::HelpBtnClick);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(FilePattern, 0, 1);
    grid->addWidget(Label2, 1, 0);
    // The size buttons fill rows 1 to 4 of the second column, which is why the viewing angle
    // starts at row 5. A further size would push the rows below it down.
    for (int i = 0; i < 4; ++i) grid->addWidget(*sizes[i], 1 + i, 1);
    grid->addWidget(Label3, 5, 0);
    grid->addWidget(ViewAngle, 5, 1);
    grid->addWidget(AntiAlias, 6, 0, 1, 2, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Has to come after the controls are made, since it works on the AntiAlias box.
    FormCreate();
    OKBtn->setFocus();
}

void TAnimParams::FormCreate() {
    // With 8 bits per pixel or less the box is cleared and also locked, so the user cannot turn
    // averaging on.
    const bool deep = CurrentDisplayFacts().BitsPerPixel > 8;
    AntiAlias->setChecked(deep);
    AntiAlias->setEnabled(deep);
}

void TAnimParams::HelpBtnClick() { ShowHelpContext(kHelpContext); }

// The limit counts characters as Qt stores them; in UTF-8 the prefix can be longer than five
// bytes.
std::string TAnimParams::Prefix() const { return FilePattern->text().left(5).toStdString(); }

TPoint TAnimParams::FrameSize() const {
    const QRadioButton* sizes[] = {Size1, Size2, Size3, Size4};
    for (int i = 0; i < 4; ++i) {
        if (sizes[i]->isChecked()) return kFlightSizes[i];
    }
    // The first size stands in if no button is checked.
    return kFlightSizes[0];
}

}  // namespace suite
