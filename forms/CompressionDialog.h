#pragma once
// The compression dialog of the AVI programs: for each video stream the
// compressors that can take its pictures (their depth and size), the quality
// (0..10000) and a key frame every so many frames. Installed as the AVI layer's compression
// chooser by the programs (tests install a scripted one instead).
#include <QDialog>

#include "platform/video/DibFormat.h"
#include "platform/video/SaveOptions.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;

namespace suite {

class TCompressionDialog : public QDialog {
    Q_OBJECT
public:
    // Offers the compressors that can take pictures of this format; a depth
    // of 0 leaves the depth open, a width or height of 0 the size.
    TCompressionDialog(const DibFormat& pictures, const AviCompressOptions& initial, QWidget* owner = nullptr);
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

// The pictures of a video stream as a compressor gets them: its format, or
// for a compressed stream its size at 24 bits (it is decoded first). All 0
// when the format cannot be read.
DibFormat StreamPictures(const PAVISTREAM& stream);

}  // namespace suite
