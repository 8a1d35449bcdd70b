#pragma once
// The frame builder's image: one DIB with a bitmap to draw it into, its own
// scratch BMP for JPEG conversion and an optional colour effect; and the free
// routines that convert image files by their extensions.
#include <array>
#include <cstdint>
#include <string>

#include "avi/builder/Dibutil.h"
#include "avi/builder/FrameBitmap.h"
#include "avi/builder/StatusControl.h"

namespace suite {

// Effect modes (one at a time).
enum : std::uint8_t {
    kEffectTwoColours = 1,
    kEffectNegative = 2,
    kEffectRandom = 4,
    kEffectColourScale = 8,
    kEffectMaximumColour = 16,
    kEffectAdjustToColour = 32,
};

class TDIBObject {
public:
    TDIBObject();
    ~TDIBObject();
    TDIBObject(const TDIBObject&) = delete;
    TDIBObject& operator=(const TDIBObject&) = delete;

    // Loads a BMP, a Targa or (through TempFile) a JPEG, by the name's
    // extension in any case. False for a file it cannot read or another
    // extension; a file that cannot be opened throws, and so does the JPEG
    // library's silent abort (EJpegAbort).
    bool LoadFromFile(const std::string& fileName);
    // LoadFromFile, then DrawToBitmap; true when loading succeeded.
    bool LoadAndDraw(const std::string& fileName);
    // Draws the DIB one-to-one into Bitmap (sized to it).
    bool DrawToBitmap();
    // Draws the whole DIB stretched smoothly into Bitmap, sized width x
    // height; Bitmap then holds the halftone drawing palette.
    bool DrawStretched(int width, int height);
    // The DIB becomes the given bitmap at the given bit count.
    void FromBitmap(const TFrameBitmap& bitmap, int bits);
    // The DIB is rebuilt from Bitmap at the given bit count.
    void ConvertToDepth(int bits);
    // ".jpg" in any case: through TempFile into a JPEG; any other name: BMP.
    bool SaveToFile(const std::string& fileName);
    // Applies EffectMode to the DIB.
    void ApplyEffect();

    TFrameBitmap Bitmap;
    std::string TempFile;
    bool EffectOn = false;
    std::uint8_t EffectMode = 0;
    TDIBRecord DIB;
    std::int32_t EffectColor[3] = {0, 0, 0};  // red, green, blue, each 0..255
    // Palette of the two-colour effect: blue, green, red.
    std::array<std::array<std::uint8_t, 3>, 256> TwoColors{};
    TStatusControl* StatusLabel = nullptr;
    // JPEG files are decoded in full colour, whatever the decoding options
    // say of a palette: set while the pictures go into something of more
    // than 8 bits a pixel.
    bool FullColourJpeg = false;
};

// The image objects' shared scratch BMP: "temp.bmp" in the scratch folder
// (the private temporary folder, else the program's own).
std::string WindowsTempBMP();

// Copies a file byte for byte; true (file errors throw).
bool CopyImageFile(const std::string& source, const std::string& destination);
// Loads the source into a temporary image object and saves it.
bool ConvertViaDIB(const std::string& source, const std::string& destination);
// Converts by the two extensions: equal ones copy; BMP, TGA to JPG; TGA to
// BMP; JPG to BMP (in full colour when fullColourJpeg is set, else as the
// decoding options say). Any other pair gives False and writes nothing. The
// JPEG library's silent abort gives False; other errors throw.
bool ConvertImageFile(const std::string& source, const std::string& destination, bool fullColourJpeg = false);
// JPEG to BMP for names ending in ".jpg"; any other name gives False. The
// status control shows "Decoding JPEG file." while decoding and "Unable to
// Decode JPEG." when it fails. Decoded with the decoding options, or in full
// colour when fullColour is set.
bool DecodeJpegToBMP(const std::string& source, const std::string& destination, TStatusControl* status,
                     bool fullColour = false);
bool DecodeJpegWithStatus(const std::string& source, const std::string& destination, TStatusControl* status,
                          bool fullColour = false);

}  // namespace suite
