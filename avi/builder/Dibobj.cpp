/*
 * Moves pictures between image files, a DIB and a drawing bitmap, choosing the route by the file
 * extension. BMP and Targa files load straight into the DIB, while JPEG passes through a scratch
 * BMP on disk in both directions, since the codec is called with two file names. Effects change
 * the DIB alone, so the bitmap shows them only after it is drawn again. The free functions convert
 * file to file, with a temporary image object for Targa sources.
 */
#include "avi/builder/Dibobj.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "avi/builder/Dibfx.h"
#include "avi/builder/JpegOptions.h"
#include "avi/builder/Jpegdec.h"
#include "avi/builder/Jpegenc.h"
#include "avi/builder/Tempimg.h"
#include "platform/base/Locations.h"

namespace suite {

namespace fs = std::filesystem;

// The name is joined on directly, so the folder has to end with its separator.
std::string WindowsTempBMP() { return ScratchFolder() + "temp.bmp"; }

// Each object starts with the same scratch name, so the file's content can be relied on only
// within one load or save.
TDIBObject::TDIBObject() : TempFile(WindowsTempBMP()) {}

TDIBObject::~TDIBObject() {
    std::error_code ec;
    // The error code form keeps the destructor from throwing, also when no scratch file was ever
    // written.
    fs::remove(TempFile, ec);
}

bool TDIBObject::LoadFromFile(const std::string& fileName) {
    std::string name = fileName;
    std::string ext = UpperFileExt(name);
    // Any other extension goes to the decoder, which accepts only ".JPG"; a ".PNG" therefore ends
    // in False here.
    if (ext != ".BMP" && ext != ".TGA") {
        if (!DecodeJpegToBMP(name, TempFile, StatusLabel, FullColourJpeg)) {
            // The previous picture must not remain and pass for the one that failed to load.
            FreeDIB(DIB);
            return false;
        }
        name = TempFile;
        ext = ".BMP";
    }
    if (ext == ".BMP") return LoadBMPFile(name, DIB);
    return LoadTGAFile(name, DIB);
}

bool TDIBObject::LoadAndDraw(const std::string& fileName) {
    const bool loaded = LoadFromFile(fileName);
    if (loaded) DrawToBitmap();
    return loaded;
}

bool TDIBObject::DrawToBitmap() { return DrawDIBToBitmap(DIB, Bitmap); }

bool TDIBObject::DrawStretched(int width, int height) { return StretchDIBToBitmap(DIB, Bitmap, width, height); }

void TDIBObject::FromBitmap(const TFrameBitmap& bitmap, int bits) { DIBFromBitmap(bitmap, DIB, bits); }

// The source is Bitmap, not the DIB, so the picture has to be drawn there first or the DIB takes
// on whatever was drawn last.
void TDIBObject::ConvertToDepth(int bits) { DIBFromBitmap(Bitmap, DIB, bits); }

bool TDIBObject::SaveToFile(const std::string& fileName) {
    if (UpperFileExt(fileName) == ".JPG") {
        if (!SaveBMPFile(TempFile, DIB)) return false;
        return EncodeJpegFile(TempFile, fileName);
    }
    return SaveBMPFile(fileName, DIB);
}

// EffectMode alone decides here; EffectOn is not consulted.
void TDIBObject::ApplyEffect() {
    if (DIB.Info() == nullptr) return;
    const BitmapInfoHeader h = DIB.Header();
    const bool palette = h.biBitCount <= 8;
    RgbQuad colour{};
    MakeQuad(colour, EffectColor[0], EffectColor[1], EffectColor[2], 0);
    switch (EffectMode) {
        case kEffectTwoColours: {
            // Limited by the header's count, the block and the 256 colours of TwoColors, so a
            // header with a count of 0 changes nothing.
            const std::uint32_t n = std::min<std::uint32_t>({h.biClrUsed, DIB.PaletteCapacity(), 256u});
            for (std::uint32_t i = 0; i < n; ++i) {
                RgbQuad q = DIB.PaletteEntry(i);
                q.rgbBlue = TwoColors[i][0];
                q.rgbGreen = TwoColors[i][1];
                q.rgbRed = TwoColors[i][2];
                DIB.SetPaletteEntry(i, q);
            }
            break;
        }
        case kEffectNegative: palette ? PaletteInverse(DIB) : Inverse24(DIB); break;
        case kEffectAdjustToColour: palette ? PaletteAdjust(DIB, colour) : Adjust24(DIB, colour); break;
        case kEffectColourScale: palette ? PaletteScale(DIB, colour) : Scale24(DIB, colour); break;
        case kEffectMaximumColour: palette ? PaletteMaximum(DIB, colour) : Maximum24(DIB, colour); break;
        case kEffectRandom: palette ? PaletteRandom(DIB) : Random24(DIB); break;
        default: break;
    }
}

bool CopyImageFile(const std::string& source, const std::string& destination) {
    TMemoryStream m;
    m.LoadFromFile(source);
    m.SaveToFile(destination);
    return true;
}

bool ConvertViaDIB(const std::string& source, const std::string& destination) {
    TDIBObject image;
    // A failed load skips the save, so the destination is not touched.
    return image.LoadFromFile(source) && image.SaveToFile(destination);
}

bool ConvertImageFile(const std::string& source, const std::string& destination, bool fullColourJpeg) {
    const std::string from = UpperFileExt(source);
    const std::string to = UpperFileExt(destination);
    try {
        // Tested before the pairs, so files of an equal but unknown extension are copied too.
        if (from == to) return CopyImageFile(source, destination);
        if (from == ".BMP" && to == ".JPG") return EncodeJpegFile(source, destination);
        if (from == ".TGA" && to == ".JPG") {
            // An intermediate of its own: the image object that writes it
            // deletes its own scratch file when it goes.
            const std::string between = ScratchFolder() + "plvxtga.bmp";
            // Deletes the intermediate on return and on an exception alike; it is set up before
            // the conversion so that a partly written file goes too.
            struct Remove {
                std::string name;
                ~Remove() {
                    std::error_code ec;
                    fs::remove(name, ec);
                }
            } removeAfterwards{between};
            if (!ConvertViaDIB(source, between)) return false;
            return EncodeJpegFile(between, destination);
        }
        if (from == ".TGA" && to == ".BMP") return ConvertViaDIB(source, destination);
        if (from == ".JPG" && to == ".BMP")
            return DecodeJpegFile(source, destination,
                                  fullColourJpeg ? FullColourDecodeOptions(JpegDecodeOpts) : JpegDecodeOpts);
    } catch (const EJpegAbort&) {
        return false;
    }
    // Pairs without a route, such as BMP to Targa, end here.
    return false;
}

bool DecodeJpegWithStatus(const std::string& source, const std::string& destination, TStatusControl* status,
                          bool fullColour) {
    // If the decoder throws, neither later text is set and this one stays.
    ShowStatus(status, "Decoding JPEG file.");
    if (DecodeJpegFile(source, destination, fullColour ? FullColourDecodeOptions(JpegDecodeOpts) : JpegDecodeOpts)) {
        ShowStatus(status, "");
        return true;
    }
    ShowStatus(status, "Unable to Decode JPEG.");
    return false;
}

bool DecodeJpegToBMP(const std::string& source, const std::string& destination, TStatusControl* status,
                     bool fullColour) {
    if (UpperFileExt(source) == ".JPG") return DecodeJpegWithStatus(source, destination, status, fullColour);
    // Other extensions are turned away by name alone; the file is not opened.
    ShowStatus(status, "Unable to Decode JPEG.");
    return false;
}

}  // namespace suite
