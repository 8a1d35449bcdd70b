// The main window's legend, palettes, map facts and the map view's
// messages.
#include <QAction>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cstdio>

#include "platform/base/Arith.h"
#include "terrain/editor/NewMapSize.h"
#include "terrain/editor/forms/Swatch.h"
#include "terrain/editor/forms/Tolvan.h"

namespace suite {

namespace {
// With units 2, heights are whole numbers of tenths: 1234 is shown as 123.4.
bool MicroMetric(const TMapHeader& header) { return header.MapUnits == 2; }
}  // namespace

// Gives the lower bound of a band, counted down from band 0 at the top. With minimum 0 and step
// 100, band 0 gives 1400 and band 14 gives 0. The offset is added after the scaling to tenths, so
// it counts in displayed units.
std::string TTolvanForm::FormatHeightBand(int step, int band, int offset) const {
    const int v = DefineNet.MinHeightLimit + (14 - band) * step;
    char text[32];
    if (MicroMetric(DefineNet.Header)) std::snprintf(text, sizeof text, "%.1f", v * 0.1 + offset);
    else std::snprintf(text, sizeof text, "%d", v + offset);
    return text;
}

void TTolvanForm::UpdateHeightLegend() {
    {
        // setValue emits valueChanged when the value differs. Without the blockers a connected
        // change handler could run while one box still held its old value, alter a limit and call
        // back into this method.
        const QSignalBlocker max(MaxHeightSpin);
        const QSignalBlocker min(MinHeightSpin);
        MaxHeightSpin->setValue(DefineNet.MaxHeightLimit);
        MinHeightSpin->setValue(DefineNet.MinHeightLimit);
    }
    // Whole-number division: limits 0 and 1000 give step 66, so the top label reads "924+" and
    // that band takes up the remainder.
    const int step = (DefineNet.MaxHeightLimit - DefineNet.MinHeightLimit) / 15;
    HeightLabels[0]->setText(QString::fromStdString(FormatHeightBand(step, 0, 0) + "+"));
    // Each label runs from its own bound to one below the bound of the band above. With limits 0
    // and 1500, k = 2 gives "1300:1399" and k = 15 gives "0:99".
    for (int k = 2; k <= 15; ++k) {
        HeightLabels[static_cast<std::size_t>(k - 1)]->setText(
            QString::fromStdString(FormatHeightBand(step, k - 1, 0) + ":" + FormatHeightBand(step, k - 2, -1)));
    }
}

// Keeps the maximum at least 100 above the minimum box. With minimum 0, typing 60 sets the limit
// to 100, and UpdateHeightLegend writes that back into the box. The map view is not redrawn here.
void TTolvanForm::MaxHeightSpinChange() {
    if (MaxHeightSpin->value() > MinHeightSpin->value() + 100) {
        DefineNet.MaxHeightLimit = MaxHeightSpin->value();
    } else {
        DefineNet.MaxHeightLimit = MinHeightSpin->value() + 100;
    }
    UpdateHeightLegend();
}

void TTolvanForm::MinHeightSpinChange() {
    // The spin edit itself goes no lower than -1000.
    if (MinHeightSpin->value() < MaxHeightSpin->value() - 100) {
        DefineNet.MinHeightLimit = MinHeightSpin->value();
    } else {
        // The box being changed is the one that gives way: with maximum 500, a minimum of 450
        // becomes 400.
        DefineNet.MinHeightLimit = MaxHeightSpin->value() - 100;
    }
    UpdateHeightLegend();
}

void TTolvanForm::UpdateTerrainPalette() {
    for (int i = 0; i < kTerrainCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        TerShapes[at]->SetBrushColour(DefineNet.Header.TerrainColours[at]);
        TerLabels[at]->setText(QString::fromStdString(DefineNet.Header.TerrainName(i)));
    }
}

void TTolvanForm::UpdateMapInfo() {
    const TMapHeader& h = DefineNet.Header;
    MapSizeLabel->setText(QString::fromStdString(DisplayMapSize(h.MapUnits, h.Columns, h.Rows, h.GridSpacing)));
    GridSizeLabel->setText(QString("%1 x %2").arg(h.Columns).arg(h.Rows));
    GridSpacingLabel->setText(QString::number(h.GridSpacing) + (h.MapUnits == 0 ? "Ft" : "M"));
}

void TTolvanForm::SelectTerrain(int terrain) {
    // A number out of range leaves the earlier selection and its label as they are.
    if (terrain < 0 || terrain >= kTerrainCount) return;
    DefineNet.SelectedTerrain = terrain;
    SelectTerrainLabel->setText(QString::fromStdString(DefineNet.Header.TerrainName(terrain)));
}

void TTolvanForm::SetPenColour(std::uint32_t colour) {
    // The cast only changes signedness; UpdatePenSample casts back, so the colour's bits survive
    // the round trip.
    DefineNet.SetPenColour(static_cast<std::int32_t>(colour));
    UpdatePenSample();
}

void TTolvanForm::SetPenWidth(int width) {
    DefineNet.SetPenWidth(width);
    UpdatePenSample();
}

void TTolvanForm::UpdatePenSample() {
    LineSampleShape->SetPenClear(true);
    LineSampleShape->SetBrushColour(static_cast<std::uint32_t>(DefineNet.GetPenColour()));
    // The bar's height stands for the pen width, plus 2: width 3 gives a bar 5 high. Reading the
    // width back from DefineNet shows what is really set.
    LineSampleShape->setGeometry(4, 10, 90, DefineNet.GetPenWidth() + 2);
}

void TTolvanForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_ENABLEUNDO: WMEnableUndo(); break;
        case WM_DISABLEUNDO: WMDisableUndo(); break;
        case WM_HEIGHTLIMITS: WMHeightLimits(); break;
        case WM_CURSORPOS: WMCursorPos(message); break;
        case WM_SHOWSECTION: WMShowSection(message); break;
        case WM_SECTIONPOINT: WMSectionPoint(message); break;
        case WM_SECTIONYRANGE: WMSectionYRange(message); break;
        case WM_SECTIONXRANGE: WMSectionXRange(message); break;
        default: break;
    }
}

void TTolvanForm::WMEnableUndo() { Undo->setEnabled(true); }
void TTolvanForm::WMDisableUndo() { Undo->setEnabled(false); }

// Both boxes are filled silently before either rule runs, so neither compares with an old value.
// Minimum goes first and therefore yields: limits 200 and 250 become 150 and 250. In the other
// order the maximum would rise to 300.
void TTolvanForm::WMHeightLimits() {
    const int min = DefineNet.MinHeightLimit;
    const int max = DefineNet.MaxHeightLimit;
    {
        const QSignalBlocker blockMax(MaxHeightSpin);
        const QSignalBlocker blockMin(MinHeightSpin);
        MinHeightSpin->setValue(min);
        MaxHeightSpin->setValue(max);
    }
    MinHeightSpinChange();
    MaxHeightSpinChange();
}

void TTolvanForm::WMCursorPos(const TMessage& message) {
    // LParam packs the column in its low word and the row in its high word.
    const int column = LowWord(message.LParam);
    const int row = HighWord(message.LParam);
    XPosition->setText(QString::number(column));
    // Rows count from the top, but Y is shown from the bottom: with 100 rows, row 0 shows 99 and
    // row 99 shows 0.
    YPosition->setText(QString::number(DefineNet.Header.Rows - row - 1));
    char text[32];
    // The null marker is tested before scaling, or it would be shown as a height.
    if (message.WParam == kNullHeight) std::snprintf(text, sizeof text, "Null");
    else if (MicroMetric(DefineNet.Header)) std::snprintf(text, sizeof text, "%5.1f", message.WParam * 0.1);
    else std::snprintf(text, sizeof text, "%5d", message.WParam);
    ZPosition->setText(text);
}

void TTolvanForm::WMShowSection(const TMessage& message) {
    // Only the low byte counts, so a WParam of 0x100 hides the window.
    if (SectionForm) SectionForm->SetVisible((message.WParam & 0xFF) != 0);
}

namespace {
int SectionDivisor(const TMapHeader& header) { return header.MapUnits == 2 ? 10 : 1; }
}  // namespace

// Must come before the points of a section, since StartChart begins an empty chart. LParam holds
// the minimum and WParam the maximum. The divisor is a double, so 1234 becomes 123.4 before it is
// rounded to 123.
void TTolvanForm::WMSectionYRange(const TMessage& message) {
    if (!SectionForm) return;
    const double d = SectionDivisor(DefineNet.Header);
    SectionForm->StartChart(Round32(message.LParam / d), Round32(message.WParam / d));
}

void TTolvanForm::WMSectionXRange(const TMessage& message) {
    // Distances come in tenths whatever the map units are: 255 means 25.5.
    if (SectionForm) SectionForm->SetDistanceRange(message.LParam * 0.1);
}

void TTolvanForm::WMSectionPoint(const TMessage& message) {
    if (!SectionForm) return;
    const double d = SectionDivisor(DefineNet.Header);
    // Uses the same divisor as WMSectionYRange, so the points fit the chart's height range.
    SectionForm->AddPoint(message.LParam * 0.1, Round32(message.WParam / d));
}

}  // namespace suite
