#pragma once
// The recompressor's work without its window: a source AVI opened with its
// video and sound streams and the option blocks of a save, a sound track
// taken from a WAV or another AVI, and the three save roads. The window and
// `avitool recompress` both run the roads through RunSaveRoad; what differs
// between them (dialogs, progress display) is asked of a RecompressHost.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/video/AviFile.h"

namespace suite {

enum class SaveRoad {
    Compress = 1,           // re-save with the compression the user chooses
    MergeAndCompress = 2,   // as 1, the sound optionally replaced first
    MergeFullFrames = 3,    // the sound replaced, saved with the prepared options
};

// One source file and what a save of it needs. Everything it opens is
// released by ReleaseAVI and by its destructor.
class TRecompressor {
public:
    TRecompressor() = default;
    ~TRecompressor() { ReleaseAVI(); }
    TRecompressor(const TRecompressor&) = delete;
    TRecompressor& operator=(const TRecompressor&) = delete;

    // Opens the source and prepares the streams and option blocks; shows a
    // message and returns false when it cannot be used.
    bool OpenSourceAVI(const std::string& name);
    // Replaces the sound by the first audio stream of a WAV or AVI file.
    // False (after a message) when the file cannot be opened; the save then
    // goes on with the source's video alone.
    bool OpenSoundFile(const std::string& name);
    // The compression dialog over the streams and option blocks; false when
    // the user cancelled.
    bool ChooseCompression(std::uintptr_t owner);
    // Saves the streams with their option blocks; the callback gets the
    // percentage done and stops the save by returning non-zero.
    HRESULT SaveCompressed(const std::string& target, const std::function<int(int)>& progress);
    void ReleaseAVI();

    int StreamCount() const { return HasAudio ? 2 : 1; }
    // What a save of a source or sound file that ended early holds, for the
    // message after it; empty when both were whole.
    std::string CutShortText(const std::string& source) const;

    bool HasVideo = false;
    bool HasAudio = false;
    PAVIFILE SourceFile;
    PAVIFILE SoundFile;
    AviFileInfo SourceInfo;
    AviFileInfo SoundInfo;
    std::array<PAVISTREAM, 2> Streams;
    std::array<std::unique_ptr<AviCompressOptions>, 2> Options;
    AviStreamInfo VideoInfo;
    AviStreamInfo AudioInfo;
    std::int32_t AudioFormatSize = 0;
    std::string SoundName;
    bool SourceCutShort = false;  // the files end before they say they do
    bool SoundCutShort = false;

private:
    void PrepareAudioOptions();
};

// Whether a video stream holds at least one frame with data (a file cut
// before the end of its first frame holds none).
bool HoldsAFrame(const PAVISTREAM& video);
// The word after a save of a source that ended early: "NAME ended early: the
// N whole frames and the sound it holds were saved." (without sound: "the N
// whole frames it holds were saved.").
std::string CutShortText(const std::string& source, std::int64_t frames, bool withSound);

// What a save road asks of the program that runs it.
class RecompressHost {
public:
    virtual ~RecompressHost() = default;
    // The sound file dialog ("Choose the Wave File ... "); nothing when
    // cancelled.
    virtual std::optional<std::string> ChooseSoundFile() = 0;
    // The save dialog with the road's title; nothing when cancelled. Asked
    // again after a name that is the source itself.
    virtual std::optional<std::string> ChooseTarget(const std::string& title) = 0;
    // The compression dialog's owner window.
    virtual std::uintptr_t Owner() const { return 0; }
    // Busy: the save buttons give way to the progress bar, the lists are
    // disabled.
    virtual void SetBusy(bool busy) = 0;
    // Progress of a save in per cent (above 100: no change to show); true
    // when the user asked to stop.
    virtual bool SaveProgress(int percent) = 0;
};

struct SaveRoadResult {
    bool saved = false;            // a new file was written whole
    HRESULT result = AVIERR_OK;    // of the save, when one was started
    std::string target;
};

// Runs one road for the source file: opens it, takes the sound file, asks
// for the compression and the target, saves, and releases everything on
// every way out. A save that was cancelled or failed is reported with a
// message; no new file is left then, and an old file of that name stays.
SaveRoadResult RunSaveRoad(SaveRoad road, const std::string& source, RecompressHost& host);

// The titles of the road's dialogs.
extern const char* const kChooseWaveTitle;
std::string SaveDialogTitle(SaveRoad road);

}  // namespace suite
