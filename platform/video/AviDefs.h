#pragma once
// The records, codes and flags of the AVI file layer: four-character codes,
// result codes (0 for success, AVIERR_* for failures), the stream and file
// information records and the compression options a caller chooses.
#include <cstdint>
#include <string>
#include <vector>

namespace suite {

using FourCC = std::uint32_t;
using HRESULT = std::int32_t;

constexpr FourCC MakeFourCC(char a, char b, char c, char d) {
    return static_cast<FourCC>(static_cast<std::uint8_t>(a)) |
           (static_cast<FourCC>(static_cast<std::uint8_t>(b)) << 8) |
           (static_cast<FourCC>(static_cast<std::uint8_t>(c)) << 16) |
           (static_cast<FourCC>(static_cast<std::uint8_t>(d)) << 24);
}

// The four characters of a code as text (unprintable bytes as '?').
std::string FourCCText(FourCC code);

// mmioStringToFOURCC: the first four characters of the text, padded with
// blanks; with MMIO_TOUPPER the letters are made upper case.
constexpr std::uint32_t MMIO_TOUPPER = 0x0010;
FourCC mmioStringToFOURCC(const std::string& text, std::uint32_t flags);
// Upper-cases the ASCII letters of a code, to compare codes without case.
FourCC FourCCUpper(FourCC code);
// True when a sound format (a WAVEFORMAT block) is made of whole samples of
// its block size: PCM, and coded sound whose blocks are its frames (ADPCM).
// MPEG sound is not: its frames run across blocks (MP3 in blocks of 576
// bytes), so a short last block still holds sound.
bool WholeSoundBlocks(const std::vector<std::uint8_t>& waveFormat);

constexpr FourCC streamtypeVIDEO = MakeFourCC('v', 'i', 'd', 's');
constexpr FourCC streamtypeAUDIO = MakeFourCC('a', 'u', 'd', 's');
constexpr FourCC streamtypeMIDI = MakeFourCC('m', 'i', 'd', 's');
constexpr FourCC streamtypeTEXT = MakeFourCC('t', 'x', 't', 's');
constexpr FourCC kFourCCDib = MakeFourCC('D', 'I', 'B', ' ');

constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT MakeAviError(std::uint32_t code) { return static_cast<HRESULT>(0x80044000u | code); }
constexpr HRESULT AVIERR_UNSUPPORTED = MakeAviError(101);
constexpr HRESULT AVIERR_BADFORMAT = MakeAviError(102);
constexpr HRESULT AVIERR_MEMORY = MakeAviError(103);
constexpr HRESULT AVIERR_INTERNAL = MakeAviError(104);
constexpr HRESULT AVIERR_BADFLAGS = MakeAviError(105);
constexpr HRESULT AVIERR_BADPARAM = MakeAviError(106);
constexpr HRESULT AVIERR_BADSIZE = MakeAviError(107);
constexpr HRESULT AVIERR_BADHANDLE = MakeAviError(108);
constexpr HRESULT AVIERR_FILEREAD = MakeAviError(109);
constexpr HRESULT AVIERR_FILEWRITE = MakeAviError(110);
constexpr HRESULT AVIERR_FILEOPEN = MakeAviError(111);
constexpr HRESULT AVIERR_COMPRESSOR = MakeAviError(112);
constexpr HRESULT AVIERR_NOCOMPRESSOR = MakeAviError(113);
constexpr HRESULT AVIERR_READONLY = MakeAviError(114);
constexpr HRESULT AVIERR_NODATA = MakeAviError(115);
constexpr HRESULT AVIERR_BUFFERTOOSMALL = MakeAviError(116);
constexpr HRESULT AVIERR_CANTCOMPRESS = MakeAviError(117);
constexpr HRESULT AVIERR_USERABORT = MakeAviError(198);
constexpr HRESULT AVIERR_ERROR = MakeAviError(199);

// Open modes of AVIFileOpen.
constexpr std::uint32_t OF_READ = 0x0000;
constexpr std::uint32_t OF_WRITE = 0x0001;
constexpr std::uint32_t OF_CREATE = 0x1000;

// Index flags of a sample.
constexpr std::uint32_t AVIIF_LIST = 0x00000001;
constexpr std::uint32_t AVIIF_KEYFRAME = 0x00000010;
constexpr std::uint32_t AVIIF_NOTIME = 0x00000100;

// Main header flags.
constexpr std::uint32_t AVIF_HASINDEX = 0x00000010;
constexpr std::uint32_t AVIF_ISINTERLEAVED = 0x00000100;
constexpr std::uint32_t AVIF_TRUSTCKTYPE = 0x00000800;

// Stream header flags.
constexpr std::uint32_t AVISF_DISABLED = 0x00000001;
constexpr std::uint32_t AVISF_VIDEO_PALCHANGES = 0x00010000;

// Compression option flags.
constexpr std::uint32_t AVICOMPRESSF_INTERLEAVE = 0x01;
constexpr std::uint32_t AVICOMPRESSF_DATARATE = 0x02;
constexpr std::uint32_t AVICOMPRESSF_KEYFRAMES = 0x04;
constexpr std::uint32_t AVICOMPRESSF_VALID = 0x08;

// AVIStreamRead: read as many samples as is convenient.
constexpr std::int32_t AVISTREAMREAD_CONVENIENT = -1;

struct AviRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const AviRect&, const AviRect&) = default;
};

// What AVIStreamInfo reports and AVIFileCreateStream takes.
struct AviStreamInfo {
    FourCC fccType = 0;
    FourCC fccHandler = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwCaps = 0;
    std::uint16_t wPriority = 0;
    std::uint16_t wLanguage = 0;
    std::uint32_t dwScale = 0;
    std::uint32_t dwRate = 0;
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    std::uint32_t dwInitialFrames = 0;
    std::uint32_t dwSuggestedBufferSize = 0;
    std::uint32_t dwQuality = 0xFFFFFFFFu;
    std::uint32_t dwSampleSize = 0;
    AviRect rcFrame;
    std::uint32_t dwEditCount = 0;
    std::uint32_t dwFormatChangeCount = 0;
    std::string szName;  // at most 64 characters
    static constexpr std::size_t kMaxName = 64;
};

// What AVIFileInfo reports.
struct AviFileInfo {
    std::uint32_t dwMaxBytesPerSec = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwCaps = 0;
    std::uint32_t dwStreams = 0;
    std::uint32_t dwSuggestedBufferSize = 0;
    std::uint32_t dwWidth = 0;
    std::uint32_t dwHeight = 0;
    std::uint32_t dwScale = 0;
    std::uint32_t dwRate = 0;
    std::uint32_t dwLength = 0;
    std::uint32_t dwEditCount = 0;
    std::string szFileType;
};

// The compression a caller chose for one stream: the compressor's code, its
// quality (0..10000), the key-frame rate, the data rate and, for sound, the
// target format.
struct AviCompressOptions {
    FourCC fccType = 0;
    FourCC fccHandler = 0;
    std::uint32_t dwKeyFrameEvery = 0;
    std::uint32_t dwQuality = 0;
    std::uint32_t dwBytesPerSecond = 0;
    std::uint32_t dwFlags = 0;
    std::vector<std::uint8_t> format;  // lpFormat, cbFormat
    std::vector<std::uint8_t> parms;   // lpParms, cbParms
    std::uint32_t dwInterleaveEvery = 0;
};

}  // namespace suite
