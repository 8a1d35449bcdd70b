/*
 * Re-saves an AVI with other compression, another sound track or both. RunSaveRoad takes a
 * TRecompressor through a fixed order: open the source, perhaps swap the sound, perhaps choose
 * compression, ask for a target, save, report. In Streams and Options slot 0 is the video and slot
 * 1 the sound, and HasAudio decides through StreamCount whether slot 1 takes part. The opening
 * steps show their own messages, so their callers look only at the boolean. A local guard object
 * releases the handles on the way out.
 */
#include "avi/recompressor/Recompressor.h"

#include <algorithm>

#include "avi/builder/Aviunit.h"
#include "avi/builder/Makeavi.h"
#include "avi/builder/SoundEndedEarly.h"
#include "avi/recompressor/FileReason.h"
#include "avi/recompressor/SizeReport.h"
#include "platform/ui/UiServices.h"
#include "platform/video/AviSave.h"
#include "platform/video/SaveOptions.h"

namespace suite {

const char* const kChooseWaveTitle = "Choose the Wave File ... ";

namespace {

// Every flag of the sound block but the one that marks the options as set
// by the dialog: the sound is copied as it is, interleaved every 5 frames.
constexpr std::uint32_t kAudioOptionFlags = 0xFFFFFFF7u;
constexpr std::uint32_t kAudioInterleaveEvery = 5;
constexpr std::uint32_t kVideoQuality = 10000;

// AVIFileInit/AVIFileExit around one road.
class AviFileSession {
public:
    AviFileSession() { InitAVIFile(); }
    ~AviFileSession() { DoneAVIFile(); }
    AviFileSession(const AviFileSession&) = delete;
    AviFileSession& operator=(const AviFileSession&) = delete;
};

}  // namespace

// Looks for data rather than entries: a reader stream whose chunks all have size 0 gives false. A
// stream that is not an AviReadStream has no chunk list to look through, so its length decides.
bool HoldsAFrame(const PAVISTREAM& video) {
    const auto read = std::dynamic_pointer_cast<AviReadStream>(video);
    if (!read) return AVIStreamLength(video) > 0;
    const auto& chunks = read->Media().chunks;
    return std::any_of(chunks.begin(), chunks.end(), [](const MediaChunk& c) { return c.size > 0; });
}

// One frame without sound gives "a.avi ended early: the 1 whole frame it holds was saved."
std::string CutShortText(const std::string& source, std::int64_t frames, bool withSound) {
    const std::string counted = "the " + std::to_string(frames) + " whole frame" + (frames == 1 ? "" : "s");
    if (withSound) return source + " ended early: " + counted + " and the sound it holds were saved.";
    return source + " ended early: " + counted + " it holds " + (frames == 1 ? "was" : "were") + " saved.";
}

// A false return leaves whatever was opened so far in place; ReleaseAVI, called later by the owner
// or the destructor, lets go of it.
bool TRecompressor::OpenSourceAVI(const std::string& name) {
    Options[0] = std::make_unique<AviCompressOptions>();
    Options[1] = std::make_unique<AviCompressOptions>();
    if (AVIFileOpen(SourceFile, name, OF_READ, nullptr) != AVIERR_OK) {
        SourceFile.reset();
        Ui().ShowMessage(" Unable to Open " + name + ReasonSuffix(LastAviOpenFailure()));
        return false;
    }
    AVIFileInfo(SourceFile, SourceInfo);
    SourceCutShort = SourceFile->Media().cutShort;
    HasVideo = AVIFileGetStream(SourceFile, Streams[0], streamtypeVIDEO, 0) == AVIERR_OK;
    HasAudio = AVIFileGetStream(SourceFile, Streams[1], streamtypeAUDIO, 0) == AVIERR_OK;
    if (!HasVideo) {
        Ui().ShowMessage(name + " does not have a video stream.");
        return false;
    }
    AVIStreamInfo(Streams[0], VideoInfo);
    // A video stream without a single frame (a file cut before the end of
    // its first one) would be saved as an AVI without video.
    if (!HoldsAFrame(Streams[0])) {
        Ui().ShowMessage(SourceCutShort ? name + " ended early: it holds no whole frame, so nothing was saved."
                                        : name + " holds no frame, so nothing was saved.");
        return false;
    }
    Options[0]->fccType = VideoInfo.fccType;
    // MergeFullFrames skips the compression dialog, so the handler and quality set here are what
    // its save receives.
    Options[0]->fccHandler = mmioStringToFOURCC("MSVC", 0);
    Options[0]->dwQuality = kVideoQuality;
    if (HasAudio) PrepareAudioOptions();
    return true;
}

// Needs Streams[1] and a fresh Options[1]. The format is read twice: with a null buffer to learn
// its size, then into a block of that size.
void TRecompressor::PrepareAudioOptions() {
    AVIStreamInfo(Streams[1], AudioInfo);
    AviCompressOptions& audio = *Options[1];
    audio.fccType = AudioInfo.fccType;
    audio.dwFlags = kAudioOptionFlags;
    audio.dwInterleaveEvery = kAudioInterleaveEvery;
    AudioFormatSize = 0;
    std::int32_t start = AVIStreamStart(Streams[1]);
    AVIStreamReadFormat(Streams[1], start, nullptr, AudioFormatSize);
    // A negative size would turn into a huge unsigned one in the cast, so it is raised to 0 first.
    audio.format.assign(static_cast<std::size_t>(std::max<std::int32_t>(AudioFormatSize, 0)), 0);
    if (!audio.format.empty()) AVIStreamReadFormat(Streams[1], start, audio.format.data(), AudioFormatSize);
}

// The old sound is dropped before the new file is tried, so after a failure HasAudio is false and
// StreamCount gives 1. A file that opens but has no audio stream returns true with the same
// effect. SoundName is set only once the file is open.
bool TRecompressor::OpenSoundFile(const std::string& name) {
    AVIStreamRelease(Streams[1]);
    AVIFileRelease(SoundFile);
    HasAudio = false;
    AudioFormatSize = 0;
    Options[1] = std::make_unique<AviCompressOptions>();
    if (AVIFileOpen(SoundFile, name, OF_READ, nullptr) != AVIERR_OK) {
        SoundFile.reset();
        Ui().ShowMessage(" Unable to Open Wave File " + name + ReasonSuffix(LastAviOpenFailure()));
        return false;
    }
    AVIFileInfo(SoundFile, SoundInfo);
    SoundName = name;
    SoundCutShort = SoundFile->Media().cutShort;
    if (SoundInfo.dwStreams > 2) {
        Ui().Beep(16);
        Ui().ShowMessage("This File contains more than 2 wave or audio streams.\nOnly The First Wave Stream will be loaded.");
    }
    HasAudio = AVIFileGetStream(SoundFile, Streams[1], streamtypeAUDIO, 0) == AVIERR_OK;
    if (HasAudio) PrepareAudioOptions();
    return true;
}

// The dialog gets pointers to the blocks that Options owns, so the user's choices are already in
// place when SaveCompressed passes the same blocks on.
bool TRecompressor::ChooseCompression(std::uintptr_t owner) {
    PAVISTREAM streams[2] = {Streams[0], Streams[1]};
    AviCompressOptions* options[2] = {Options[0].get(), Options[1].get()};
    return AVISaveOptions(owner, ICMF_CHOOSE_PREVIEW, StreamCount(), streams, options) != 0;
}

HRESULT TRecompressor::SaveCompressed(const std::string& target, const std::function<int(int)>& progress) {
    PAVISTREAM streams[2] = {Streams[0], Streams[1]};
    AviCompressOptions* options[2] = {Options[0].get(), Options[1].get()};
    return AVISaveV(target, nullptr, progress, StreamCount(), streams, options);
}

// Streams go before the files they came from. RunSaveRoad reaches this twice, through its guard
// and through the destructor, so it must stay harmless on an object already released.
void TRecompressor::ReleaseAVI() {
    AudioFormatSize = 0;
    Options[0].reset();
    Options[1].reset();
    AVIStreamRelease(Streams[0]);
    AVIStreamRelease(Streams[1]);
    AVIFileRelease(SoundFile);
    AVIFileRelease(SourceFile);
    HasVideo = false;
    HasAudio = false;
    SourceCutShort = false;
    SoundCutShort = false;
    SoundName.clear();
}

std::string TRecompressor::CutShortText(const std::string& source) const {
    std::string text;
    // The sound counts as the source's own only while no separate sound file is open.
    if (SourceCutShort) text = suite::CutShortText(source, VideoInfo.dwLength, HasAudio && !SoundFile);
    if (SoundCutShort) {
        const std::string sound = SoundEndedEarlyText(SoundName, SoundFile, Streams[1], "saved");
        if (!text.empty() && !sound.empty()) text += "\n";
        text += sound;
    }
    return text;
}

std::string SaveDialogTitle(SaveRoad road) {
    return road == SaveRoad::MergeFullFrames ? "Save New Compressed AVI As ..." : "Save New Compressed AVI as ...";
}

SaveRoadResult RunSaveRoad(SaveRoad road, const std::string& source, RecompressHost& host) {
    SaveRoadResult outcome;
    // A missing source ends the road without a message; the result code is then still AVIERR_OK,
    // so callers must test saved instead.
    if (GetFileSize(source) < 0) return outcome;
    AviFileSession session;
    TRecompressor avi;
    bool busy = false;
    // Locals are destroyed in reverse order: this guard first, then avi, then the session, which
    // so outlasts the streams and files. The busy flag is held by reference, so the host is freed
    // only if the road ends while it is still set, as when the save throws.
    struct Finish {
        RecompressHost& host;
        TRecompressor& avi;
        bool& busy;
        ~Finish() {
            if (busy) host.SetBusy(false);
            avi.ReleaseAVI();
        }
    } finish{host, avi, busy};

    if (!avi.OpenSourceAVI(source)) return outcome;
    if (road != SaveRoad::Compress) {
        std::optional<std::string> sound = host.ChooseSoundFile();
        // A sound file that fails to open does not end the road. Cancelling the dialog keeps the
        // source's own sound when merging with compression, but ends the full frames road.
        if (sound) avi.OpenSoundFile(*sound);
        else if (road == SaveRoad::MergeFullFrames) return outcome;
    }
    if (road != SaveRoad::MergeFullFrames && !avi.ChooseCompression(host.Owner())) return outcome;
    std::optional<std::string> target;
    for (;;) {
        target = host.ChooseTarget(SaveDialogTitle(road));
        if (!target) return outcome;
        if (SameFileName(source, *target)) {
            Ui().ShowMessage(source + " must be save to a new file.");
        } else if (avi.SoundFile && SameFileName(avi.SoundName, *target)) {
            // Nor over the sound file it reads.
            Ui().ShowMessage("The new AVI would replace its sound file " + avi.SoundName +
                             ": it must be saved to a new file.");
        } else {
            break;
        }
    }
    outcome.target = *target;
    // An old file of the chosen name is replaced without asking, but only
    // once the new one is complete: the save writes beside it and renames.
    host.SetBusy(true);
    busy = true;
    outcome.result = avi.SaveCompressed(*target, [&](int percent) { return host.SaveProgress(percent) ? 1 : 0; });
    // The save is over: its messages show over the window as it is again.
    host.SetBusy(false);
    busy = false;
    if (outcome.result == AVIERR_USERABORT) {
        Ui().ShowMessage("The save was cancelled. " + *target + " was not written.");
    } else if (outcome.result == AVIERR_FILEREAD) {
        // Reading failed: the files read are named, not the target.
        const std::string read = avi.SoundFile ? source + " or " + avi.SoundName : source;
        Ui().ShowError("Unable to read " + read + ": " + AVIErrorText(outcome.result) + "\n" + *target + " was not written.");
    } else if (outcome.result != AVIERR_OK) {
        // Why the target cannot be written, else the words of the write that failed.
        const std::string reason = outcome.result == AVIERR_FILEOPEN ? WriteFailureReason(*target) : std::string();
        Ui().ShowError("Unable to save " + *target + ": " +
                       (reason.empty() ? AVIWriteErrorText(outcome.result) : AVIErrorText(outcome.result) + ReasonSuffix(reason)));
    } else {
        outcome.saved = true;
        // Has to come before the return, where the guard releases the sound file and stream this
        // text draws on.
        const std::string cut = avi.CutShortText(source);
        if (!cut.empty()) Ui().ShowMessage(cut);
    }
    return outcome;
}

}  // namespace suite
