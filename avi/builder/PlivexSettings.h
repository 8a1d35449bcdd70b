#pragma once
// The frame builder's settings file "Plivex.ini" in the settings folder,
// shared with the recompressor (which keeps its own section "Dromlet"). Each
// window opens the file, reads or writes its own keys and closes it again;
// sections and keys it does not know stay as they are.
//
// The main window's settings are one record: its defaults are those of a
// fresh installation, and missing keys or values that are not numbers read as
// those defaults. Switches are written "1" or "0".
#include <cstdint>
#include <filesystem>
#include <string>

#include "avi/builder/Aviunit.h"
#include "avi/builder/JpegOptions.h"
#include "platform/base/IniFile.h"

namespace suite {

// The settings folder's "Plivex.ini".
std::filesystem::path PlivexIniFileName();

struct TMainWindowSettings {
    // [AVIListWnd]: the window's position and size.
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 600;
    std::int32_t Height = 450;
    // [Application]
    bool ShowHints = true;
    bool ShowFiles = true;
    bool ShowFrames = true;
    bool ShowColorDisplay = true;
    bool ShowAVIOptions = true;
    bool Spawn = true;
    bool Warnings = true;
    bool Sounds = true;
    std::int32_t FPS = 15;
    std::string TempFileExt = ".BMP";
    // [Views]
    bool FramesLeft = true;
    // [AVI]
    bool WriteColorPalettes = true;
    bool Compress = false;  // always ask for compression
    bool KeyFrames = true;
    bool InsertAudioFile = false;
    bool AskForAudioFile = false;
    std::string AudioFileName;
    bool AutoSaveAVIFile = false;
    std::string AutoSaveAVIName;
    bool AutoInsertAudioFile = false;
    // [SaveDialog] LastFileName: read into both names; the save name is the
    // one kept.
    std::string LastOpenName = "*.AVI";
    std::string LastSaveName = "*.AVI";
    // [JPEGDecoding], [JPEGEncoding]
    TJpegDecodeOptions JpegDecode;
    TJpegEncodeOptions JpegEncode;
};

// The main window's sections in their order: AVIListWnd, Application (but
// TempFileExt), Views, AVI, SaveDialog, JPEGDecoding, JPEGEncoding, then
// Application's TempFileExt.
TMainWindowSettings ReadMainWindowSettings(const TIniFile& ini);
void WriteMainWindowSettings(TIniFile& ini, const TMainWindowSettings& settings);

// The same through the settings file itself. Reading a file that cannot be
// read gives the defaults; writing throws EIniError, EFCreateError or
// EWriteError.
TMainWindowSettings LoadMainWindowSettings();
void SaveMainWindowSettings(const TMainWindowSettings& settings);

// The sections of the side windows, each read when its window is created
// and written when it closes. Defaults that depend on the screen or the
// current folder come from the caller in the defaults record.
struct TWindowBounds {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// [SaveAll]: the save-all window.
struct TSaveAllSettings {
    TWindowBounds Bounds{104, 37, 349, 518};
    std::string Drive;
    std::string Dir;          // used only when it exists
    std::int32_t Meathod = 1;  // 1 copy, 2 save as BMP, 3 save as JPEG
    bool UpdateLinks = false;
    bool Numbers = false;
};

// [AddWnd]: the add-images window.
struct TAddWndSettings {
    TWindowBounds Bounds{0, 0, 255, 0};  // height: the screen's less 80
    bool Minimized = false;
    std::int32_t DirPHeight = 0;  // a third of the window's height
    bool Preview = true;
    std::string Drive;
    std::string Directory;  // used only when it exists
    std::string Mask;
};

// [Capture]: the capture window.
struct TCaptureSettings {
    bool SetFocus = false;
    bool Hide = false;
    std::int32_t Delay = 0;  // milliseconds
};

// The JPEG option windows' bounds.
constexpr TWindowBounds kJOptWndBounds{0, 0, 275, 425};
constexpr TWindowBounds kJCOptWndBounds{0, 0, 250, 275};

// A save-all position off the screen (below 0 or beyond its width or
// height) reads as 0, a method other than 1..3 as 1, a folder that does not
// exist as the default's.
TSaveAllSettings ReadSaveAllSettings(const TIniFile& ini, const TSaveAllSettings& defaults, int screenWidth,
                                     int screenHeight);
void WriteSaveAllSettings(TIniFile& ini, const TSaveAllSettings& settings);
// A folder that does not exist reads as the default's.
TAddWndSettings ReadAddWndSettings(const TIniFile& ini, const TAddWndSettings& defaults);
void WriteAddWndSettings(TIniFile& ini, const TAddWndSettings& settings);
TCaptureSettings ReadCaptureSettings(const TIniFile& ini);
void WriteCaptureSettings(TIniFile& ini, const TCaptureSettings& settings);
// Left, Top, Width, Height of a window's section.
TWindowBounds ReadWindowBounds(const TIniFile& ini, const char* section, const TWindowBounds& defaults);
void WriteWindowBounds(TIniFile& ini, const char* section, const TWindowBounds& bounds);

// The build options a fresh main window starts with: 15 frames a second,
// conformed to 16 bits and the first frame's size, palettes and key frames
// written, compression asked for, fixed compressor "MSVC" at quality 7500
// (off), no sound.
TAVIOptions DefaultAVIOptions();
// The settings' part of the build options (palettes, compression, key
// frames, sound), the rest kept; and back.
void ApplyAVISettings(const TMainWindowSettings& settings, TAVIOptions& options);
void CollectAVISettings(const TAVIOptions& options, TMainWindowSettings& settings);

}  // namespace suite
