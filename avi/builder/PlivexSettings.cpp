#include "avi/builder/PlivexSettings.h"

#include "platform/base/Locations.h"

namespace suite {

namespace {

template <typename Bounds, typename Visitor>
void VisitBounds(const char* section, Bounds& b, Visitor& v) {
    v.Integer(section, "Left", b.Left);
    v.Integer(section, "Top", b.Top);
    v.Integer(section, "Width", b.Width);
    v.Integer(section, "Height", b.Height);
}

// Walks the main window's keys in the file's order; a reader and a writer
// share it, so both keep the same order.
template <typename Settings, typename Visitor>
void VisitMainWindowKeys(Settings& s, Visitor& v) {
    VisitBounds("AVIListWnd", s, v);

    v.Switch("Application", "ShowHints", s.ShowHints);
    v.Switch("Application", "ShowFiles", s.ShowFiles);
    v.Switch("Application", "ShowFrames", s.ShowFrames);
    v.Switch("Application", "ShowColorDisplay", s.ShowColorDisplay);
    v.Switch("Application", "ShowAVIOptions", s.ShowAVIOptions);
    v.Switch("Application", "Spawn", s.Spawn);
    v.Switch("Application", "Warnings", s.Warnings);
    v.Switch("Application", "Sounds", s.Sounds);
    v.Integer("Application", "FPS", s.FPS);

    v.Switch("Views", "FramesLeft", s.FramesLeft);

    v.Switch("AVI", "WriteColorPalettes", s.WriteColorPalettes);
    v.Switch("AVI", "Compress", s.Compress);
    v.Switch("AVI", "KeyFrames", s.KeyFrames);
    v.Switch("AVI", "InsertAudioFile", s.InsertAudioFile);
    v.Switch("AVI", "AskForAudioFile", s.AskForAudioFile);
    v.String("AVI", "AudioFileName", s.AudioFileName);
    v.Switch("AVI", "AutoSaveAVIFile", s.AutoSaveAVIFile);
    v.String("AVI", "AutoSaveAVIName", s.AutoSaveAVIName);
    v.Switch("AVI", "AutoInsertAudioFile", s.AutoInsertAudioFile);

    // One key for both dialog names: read into each, written open name
    // first, so the save name is the one that stays.
    v.String("SaveDialog", "LastFileName", s.LastOpenName);
    v.String("SaveDialog", "LastFileName", s.LastSaveName);

    auto& d = s.JpegDecode;
    v.Switch("JPEGDecoding", "Fast", d.Fast);
    v.Switch("JPEGDecoding", "GrayScale", d.GrayScale);
    v.Switch("JPEGDecoding", "NoSmooth", d.NoSmooth);
    v.Switch("JPEGDecoding", "OnePass", d.OnePass);
    v.Switch("JPEGDecoding", "Quantize", d.Quantize);
    v.Integer("JPEGDecoding", "Colors", d.Colors);
    v.Switch("JPEGDecoding", "SelectIDCT", d.SelectIDCT);
    v.Switch("JPEGDecoding", "DCTSlow", d.DCTSlow);
    v.Switch("JPEGDecoding", "DCTFast", d.DCTFast);
    v.Switch("JPEGDecoding", "DCTFloat", d.DCTFloat);
    v.Switch("JPEGDecoding", "Dither", d.Dither);
    v.Switch("JPEGDecoding", "DitherFS", d.DitherFS);
    v.Switch("JPEGDecoding", "DitherNone", d.DitherNone);
    v.Switch("JPEGDecoding", "DitherOrdered", d.DitherOrdered);

    auto& e = s.JpegEncode;
    v.Switch("JPEGEncoding", "BaseLine", e.BaseLine);
    v.Switch("JPEGEncoding", "GrayScale", e.GrayScale);
    v.Switch("JPEGEncoding", "Optimize", e.Optimize);
    v.Switch("JPEGEncoding", "Progressive", e.Progressive);
    v.Switch("JPEGEncoding", "Smooth", e.Smooth);
    v.Integer("JPEGEncoding", "SmoothFactor", e.SmoothFactor);
    v.Integer("JPEGEncoding", "Quality", e.Quality);
    v.Switch("JPEGEncoding", "SelectIDCT", e.SelectIDCT);
    v.Switch("JPEGEncoding", "DCTSlow", e.DCTSlow);
    v.Switch("JPEGEncoding", "DCTFast", e.DCTFast);
    v.Switch("JPEGEncoding", "DCTFloat", e.DCTFloat);

    v.String("Application", "TempFileExt", s.TempFileExt);
}

template <typename Settings, typename Visitor>
void VisitSaveAllKeys(Settings& s, Visitor& v) {
    VisitBounds("SaveAll", s.Bounds, v);
    v.String("SaveAll", "Drive", s.Drive);
    v.String("SaveAll", "Dir", s.Dir);
    v.Integer("SaveAll", "Meathod", s.Meathod);
    v.Switch("SaveAll", "UpdateLinks", s.UpdateLinks);
    v.Switch("SaveAll", "Numbers", s.Numbers);
}

template <typename Settings, typename Visitor>
void VisitAddWndKeys(Settings& s, Visitor& v) {
    VisitBounds("AddWnd", s.Bounds, v);
    v.Switch("AddWnd", "Minimized", s.Minimized);
    v.Integer("AddWnd", "DirPHeight", s.DirPHeight);
    v.Switch("AddWnd", "Preview", s.Preview);
    v.String("AddWnd", "Drive", s.Drive);
    v.String("AddWnd", "Directory", s.Directory);
    v.String("AddWnd", "Mask", s.Mask);
}

template <typename Settings, typename Visitor>
void VisitCaptureKeys(Settings& s, Visitor& v) {
    v.Switch("Capture", "SetFocus", s.SetFocus);
    v.Switch("Capture", "Hide", s.Hide);
    v.Integer("Capture", "Delay", s.Delay);
}

// Reads each key with the record's value (a default) as its default.
struct KeyReader {
    const TIniFile& ini;
    void Integer(const char* section, const char* key, std::int32_t& value) {
        value = ini.ReadInteger(section, key, value);
    }
    void Switch(const char* section, const char* key, bool& value) { value = ini.ReadBool(section, key, value); }
    void String(const char* section, const char* key, std::string& value) {
        value = ini.ReadString(section, key, value);
    }
};

struct KeyWriter {
    TIniFile& ini;
    void Integer(const char* section, const char* key, std::int32_t value) {
        ini.WriteInteger(section, key, value);
    }
    void Switch(const char* section, const char* key, bool value) { ini.WriteBool(section, key, value); }
    void String(const char* section, const char* key, const std::string& value) {
        ini.WriteString(section, key, value);
    }
};

bool FolderExists(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

}  // namespace

std::filesystem::path PlivexIniFileName() { return SettingsDir() / "Plivex.ini"; }

TMainWindowSettings ReadMainWindowSettings(const TIniFile& ini) {
    TMainWindowSettings settings;
    KeyReader reader{ini};
    VisitMainWindowKeys(settings, reader);
    return settings;
}

void WriteMainWindowSettings(TIniFile& ini, const TMainWindowSettings& settings) {
    KeyWriter writer{ini};
    VisitMainWindowKeys(settings, writer);
}

TSaveAllSettings ReadSaveAllSettings(const TIniFile& ini, const TSaveAllSettings& defaults, int screenWidth,
                                     int screenHeight) {
    TSaveAllSettings s = defaults;
    KeyReader reader{ini};
    VisitSaveAllKeys(s, reader);
    if (s.Bounds.Left < 0 || s.Bounds.Left > screenWidth) s.Bounds.Left = 0;
    if (s.Bounds.Top < 0 || s.Bounds.Top > screenHeight) s.Bounds.Top = 0;
    if (s.Meathod < 1 || s.Meathod > 3) s.Meathod = 1;
    if (!FolderExists(s.Dir)) s.Dir = defaults.Dir;
    return s;
}

void WriteSaveAllSettings(TIniFile& ini, const TSaveAllSettings& settings) {
    KeyWriter writer{ini};
    VisitSaveAllKeys(settings, writer);
}

TAddWndSettings ReadAddWndSettings(const TIniFile& ini, const TAddWndSettings& defaults) {
    TAddWndSettings s = defaults;
    KeyReader reader{ini};
    VisitAddWndKeys(s, reader);
    if (!FolderExists(s.Directory)) s.Directory = defaults.Directory;
    return s;
}

void WriteAddWndSettings(TIniFile& ini, const TAddWndSettings& settings) {
    KeyWriter writer{ini};
    VisitAddWndKeys(settings, writer);
}

TCaptureSettings ReadCaptureSettings(const TIniFile& ini) {
    TCaptureSettings s;
    KeyReader reader{ini};
    VisitCaptureKeys(s, reader);
    return s;
}

void WriteCaptureSettings(TIniFile& ini, const TCaptureSettings& settings) {
    KeyWriter writer{ini};
    VisitCaptureKeys(settings, writer);
}

TWindowBounds ReadWindowBounds(const TIniFile& ini, const char* section, const TWindowBounds& defaults) {
    TWindowBounds b = defaults;
    KeyReader reader{ini};
    VisitBounds(section, b, reader);
    return b;
}

void WriteWindowBounds(TIniFile& ini, const char* section, const TWindowBounds& bounds) {
    KeyWriter writer{ini};
    VisitBounds(section, bounds, writer);
}

TMainWindowSettings LoadMainWindowSettings() {
    try {
        TIniFile ini(PlivexIniFileName().string());
        return ReadMainWindowSettings(ini);
    } catch (const ESuiteError&) {
        // An unreadable file counts as a missing one.
        return TMainWindowSettings{};
    }
}

void SaveMainWindowSettings(const TMainWindowSettings& settings) {
    TIniFile ini(PlivexIniFileName().string());
    WriteMainWindowSettings(ini, settings);
    ini.UpdateFile();
}

TAVIOptions DefaultAVIOptions() {
    TAVIOptions options;
    options.FPS = 15;
    options.Conform = true;
    options.BitDepth = 16;
    options.WritePalettes = true;
    options.Width = 0;
    options.Height = 0;
    options.KeyFrames = true;
    options.AskCompression = true;
    options.FixedCompressor = false;
    options.Compressor = "MSVC";
    options.Quality = 7500;
    options.InsertAudio = false;
    options.AudioFile.clear();
    return options;
}

void ApplyAVISettings(const TMainWindowSettings& settings, TAVIOptions& options) {
    options.WritePalettes = settings.WriteColorPalettes;
    options.AskCompression = settings.Compress;
    options.KeyFrames = settings.KeyFrames;
    options.InsertAudio = settings.InsertAudioFile;
    options.AudioFile = settings.AudioFileName;
}

void CollectAVISettings(const TAVIOptions& options, TMainWindowSettings& settings) {
    settings.WriteColorPalettes = options.WritePalettes;
    settings.Compress = options.AskCompression;
    settings.KeyFrames = options.KeyFrames;
    settings.InsertAudioFile = options.InsertAudio;
    settings.AudioFileName = options.AudioFile;
}

}  // namespace suite
