#pragma once
// The choices of the two import dialogs, and what an import needs from the
// window that runs it.
#include <cstdint>
#include <vector>

#include "terrain/core/NetTypes.h"

namespace suite {

struct BgrImage;

// The options of the "Digital Data Import" dialog. The record lives as long
// as the window, so the options keep their values between imports.
struct TImportOptions {
    bool AutoSize = true;          // "Create auto-sized map", else "Load into current map"
    int XOffset = 0;               // leading file columns (profiles) skipped, 0..99999
    int YOffset = 0;               // leading values of each column skipped, 0..99999
    int Sample = 1;                // take every n-th column and value, 1..10
    int XOrigin = 0;               // data shifted right by whole grid steps, 0..99999
    int YOrigin = 0;               // data shifted up, 0..99999
    bool Overwrite = true;         // clear every point and cell before reading
    bool UseNull = true;           // the default height is the null height
    int DefaultHeight = 0;         // the default height when UseNull is off

    std::int16_t DefaultZ() const;
    // Brings every value into its dialog range.
    void Clamp();
};

// Red/green/blue channel orders of the bitmap import, in dialog order.
enum class TChannelOrder { None, RGB, RBG, GBR, GRB, BRG, BGR };

// The options of the "BMP Import Parameters" dialog.
struct TBMPImportOptions {
    int MaxHeight = 1000;          // 100..9000
    int GridSpacing = 50;          // metres, 1..9000
    TChannelOrder Order = TChannelOrder::RGB;
};

// What the importers ask of the window they run in. The editor's main window
// implements it with its dialogs, its map creation and its cursor; the
// command line and the tests implement it without any window.
class TImportHost {
public:
    virtual ~TImportHost() = default;
    // Replaces the map by an empty grid of null heights: units 0 Imperial,
    // 1 Metric, 2 MicroMetric. False (and the map untouched) when the size is
    // refused.
    virtual bool CreateMap(int units, int columns, int rows, double spacing) = 0;
    // Runs "Digital Data Import" on the options. loadOnly: the auto-size choice
    // is disabled. False when cancelled.
    virtual bool RunImportDialog(TImportOptions& options, bool loadOnly) = 0;
    // Runs "BMP Import Parameters". False when cancelled.
    virtual bool RunBMPImportDialog(TBMPImportOptions& options) = 0;
    // The hourglass while an import reads.
    virtual void SetBusy(bool /*busy*/) {}
    // Decodes the pixels of a bitmap file's bytes (DecodeBmpFile); false when
    // they are not a bitmap that can be read. A host may watch the decodes.
    virtual bool DecodeBitmap(const std::vector<std::uint8_t>& file, BgrImage& picture);
};

// The hourglass for one scope: restored on every way out.
class TBusyScope {
public:
    explicit TBusyScope(TImportHost& host) : host_(host) { host_.SetBusy(true); }
    ~TBusyScope() { host_.SetBusy(false); }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TImportHost& host_;
};

}  // namespace suite
