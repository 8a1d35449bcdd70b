#pragma once
// The status controls of a build, as the main window hands them to the build
// loops and the AVI writer: six captions and a gauge, any of which may be nil.
#include "avi/builder/StatusControl.h"

namespace suite {

// A progress gauge (0..100) of the build panel.
class TBuildGauge {
public:
    virtual ~TBuildGauge() = default;
    virtual void SetProgress(int percent) = 0;
};

// A gauge that only keeps its value (tools and tests).
class TValueGauge : public TBuildGauge {
public:
    void SetProgress(int percent) override { Progress = percent; }
    int Progress = 0;
};

struct TBuildStatus {
    TStatusControl* FileNameLabel = nullptr;
    TStatusControl* BuildNumberLabel = nullptr;
    TStatusControl* DecodeLabel = nullptr;
    TStatusControl* CommentLabel = nullptr;
    TStatusControl* FileSizeLabel = nullptr;
    TStatusControl* PaletteLabel = nullptr;
    TBuildGauge* BuildGauge = nullptr;
};

}  // namespace suite
