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
