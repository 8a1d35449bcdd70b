/*
 * Asks the user for the compression settings of each video stream, one modal dialog after another.
 * For each stream the picture format is read first, since it decides which compressors the dialog
 * offers. The dialog starts from the caller's options and leaves them alone until it is accepted;
 * only then are the controls copied back. The list in the box and codes_ run in parallel, so a box
 * index also selects the code.
 */
#include "forms/CompressionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

#include "platform/video/Compressor.h"
#include "platform/video/DibFormat.h"

namespace suite {

TCompressionDialog::TCompressionDialog(const DibFormat& pictures, const AviCompressOptions& initial, QWidget* owner)
    : QDialog(owner) {
    setObjectName("CompressionDialog");
    setWindowTitle("Video Compression");
    CompressorBox = new QComboBox(this);
    CompressorBox->setObjectName("CompressorBox");
    const CompressorDescription* chosen = FindCompressor(initial.fccHandler);
    const int depth = pictures.header.biBitCount;
    for (const CompressorDescription& c : AvailableCompressors()) {
        // A bit count of 0 means the format is unknown, and then neither this test nor the next
        // one hides a compressor.
        if (depth && std::find(c.bitDepths.begin(), c.bitDepths.end(), depth) == c.bitDepths.end()) continue;
        // A non-empty refusal is a reason not to take these pictures; it is asked for only when
        // the size is known too.
        if (depth && pictures.Width() > 0 && pictures.Height() > 0 && !CompressorRefusal(c.code, pictures).empty())
            continue;
        codes_.push_back(c.code);
        CompressorBox->addItem(QString::fromStdString(c.name + " (" + FourCCText(c.code) + ")"));
        // If the initial compressor was filtered out, the box stays on its first entry, which Qt
        // selects when it is added.
        if (chosen && chosen->code == c.code) CompressorBox->setCurrentIndex(CompressorBox->count() - 1);
    }
    QualitySlider = new QSlider(Qt::Horizontal, this);
    QualitySlider->setObjectName("QualitySlider");
    QualityEdit = new QSpinBox(this);
    QualityEdit->setObjectName("QualityEdit");
    QualitySlider->setRange(0, 10000);
    QualityEdit->setRange(0, 10000);
    QualityEdit->setSingleStep(100);
    // The limit is applied while the value is still unsigned: 0xFFFFFFFF becomes 10000, where a
    // cast to int first would give -1.
    QualitySlider->setValue(static_cast<int>(std::min<std::uint32_t>(initial.dwQuality, 10000)));
    QualityEdit->setValue(QualitySlider->value());
    // The two controls drive each other without looping, because setValue emits valueChanged only
    // when the value really changes.
    connect(QualitySlider, &QSlider::valueChanged, QualityEdit, &QSpinBox::setValue);
    connect(QualityEdit, &QSpinBox::valueChanged, QualitySlider, &QSlider::setValue);
    KeyFrameCheck = new QCheckBox("Key frame every", this);
    KeyFrameCheck->setObjectName("KeyFrameCheck");
    KeyFrameEdit = new QSpinBox(this);
    KeyFrameEdit->setObjectName("KeyFrameEdit");
    KeyFrameEdit->setRange(1, 10000);
    KeyFrameEdit->setSuffix(" frames");
    KeyFrameCheck->setChecked(initial.dwKeyFrameEvery > 0);
    KeyFrameEdit->setValue(static_cast<int>(std::clamp<std::uint32_t>(initial.dwKeyFrameEvery, 1, 10000)));
    // Set by hand because the toggled signal is connected only afterwards and would not report the
    // initial state.
    KeyFrameEdit->setEnabled(KeyFrameCheck->isChecked());
    connect(KeyFrameCheck, &QCheckBox::toggled, KeyFrameEdit, &QSpinBox::setEnabled);

    auto* quality = new QHBoxLayout;
    quality->addWidget(QualitySlider, 1);
    quality->addWidget(QualityEdit);
    auto* keys = new QHBoxLayout;
    keys->addWidget(KeyFrameCheck);
    keys->addWidget(KeyFrameEdit);
    auto* form = new QFormLayout(this);
    form->addRow("Compressor:", CompressorBox);
    form->addRow("Quality:", quality);
    form->addRow(keys);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TCompressionDialog::Apply(AviCompressOptions& options) const {
    const int i = CompressorBox->currentIndex();
    // With an empty box the index is -1 and the caller's compressor code is kept.
    if (i >= 0 && i < static_cast<int>(codes_.size())) options.fccHandler = codes_[static_cast<std::size_t>(i)];
    options.fccType = streamtypeVIDEO;
    options.dwQuality = static_cast<std::uint32_t>(QualityEdit->value());
    options.dwKeyFrameEvery = KeyFrameCheck->isChecked() ? static_cast<std::uint32_t>(KeyFrameEdit->value()) : 0;
    options.dwFlags |= AVICOMPRESSF_VALID;
    // The key frame flag follows the interval, where 0 means no regular key frames; the other
    // flags stay as they were.
    if (options.dwKeyFrameEvery) options.dwFlags |= AVICOMPRESSF_KEYFRAMES;
    else options.dwFlags &= ~AVICOMPRESSF_KEYFRAMES;
}

// Reads the format in two steps, first without a buffer to learn its size, then into one of that
// size. A missing stream, a failed read or an unparsable format gives a default DibFormat.
DibFormat StreamPictures(const PAVISTREAM& stream) {
    std::int32_t size = 0;
    if (!stream || AVIStreamReadFormat(stream, AVIStreamStart(stream), nullptr, size) != AVIERR_OK || size <= 0) return {};
    std::vector<std::uint8_t> format(static_cast<std::size_t>(size));
    if (AVIStreamReadFormat(stream, AVIStreamStart(stream), format.data(), size) != AVIERR_OK) return {};
    DibFormat f;
    if (!DibFormat::Parse(format, f)) return {};
    if (!f.Uncompressed()) {
        // A compressed source is decoded to 24-bit pictures before it is coded.
        f.header.biBitCount = 24;
        f.header.biCompression = BI_RGB;
        f.palette.clear();
        f.extra.clear();
    }
    return f;
}

bool QtCompressionChooser::Choose(std::uintptr_t, std::uint32_t, const std::vector<PAVISTREAM>& streams,
                                  const std::vector<AviCompressOptions*>& options) {
    // Stops at the shorter list; streams that are not video, cannot be queried or have no options
    // are passed over.
    for (std::size_t i = 0; i < streams.size() && i < options.size(); ++i) {
        AviStreamInfo info;
        if (!options[i] || AVIStreamInfo(streams[i], info) != AVIERR_OK || info.fccType != streamtypeVIDEO) continue;
        TCompressionDialog dialog(StreamPictures(streams[i]), *options[i], QApplication::activeWindow());
        // Cancelling ends the whole sequence, and streams accepted before it keep their new
        // options.
        if (dialog.exec() != QDialog::Accepted) return false;
        dialog.Apply(*options[i]);
    }
    return true;
}

}  // namespace suite
