#pragma once
// The compression dialog of the AVI programs: for each video stream the
// compressors that take its pictures' depth, the quality (0..10000) and a key
// frame every so many frames. Installed as the AVI layer's compression
// chooser by the programs (tests install a scripted one instead).
#include <QDialog>

#include "platform/video/SaveOptions.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;

namespace suite {

class TCompressionDialog : public QDialog {
    Q_OBJECT
public:
    // depth 0: every compressor is offered.
    TCompressionDialog(int depth, const AviCompressOptions& initial, QWidget* owner = nullptr);
    // The dialog's choice written into the options (marked as set).
    void Apply(AviCompressOptions& options) const;

    QComboBox* CompressorBox;
    QSlider* QualitySlider;
    QSpinBox* QualityEdit;
    QCheckBox* KeyFrameCheck;
    QSpinBox* KeyFrameEdit;

private:
    std::vector<FourCC> codes_;
};

class QtCompressionChooser : public CompressionChooser {
public:
    bool Choose(std::uintptr_t owner, std::uint32_t flags, const std::vector<PAVISTREAM>& streams,
                const std::vector<AviCompressOptions*>& options) override;
};

// The bit depth of a video stream's pictures; 0 when it cannot be read.
int StreamBitDepth(const PAVISTREAM& stream);

}  // namespace suite
