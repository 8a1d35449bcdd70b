#pragma once
// The 2576-byte parameter record at the start of a landscape map file. Each
// field is kept as it was read, so that the record is written back byte for
// byte: Booleans keep their byte, strings keep the bytes after their text,
// the grid bounds keep their 6-byte reals, reserved blocks travel unchanged.
#include <array>
#include <cstdint>
#include <string>

#include "platform/base/Real48.h"
#include "platform/base/Stream.h"
#include "terrain/core/NetTypes.h"

namespace suite {

constexpr std::int16_t kMapSignature = 241;
constexpr std::uint8_t kMapVersion = 'D';
constexpr int kMapHeaderSize = 2576;
constexpr int kTerrainCount = 24;

// A string of at most N characters: a length byte and N character bytes,
// of which only the first length bytes count.
template <int N>
struct TShortString {
    std::array<std::uint8_t, N + 1> Bytes{};

    std::string Text() const {
        int length = Bytes[0] > N ? N : Bytes[0];
        return std::string(reinterpret_cast<const char*>(Bytes.data() + 1), static_cast<std::size_t>(length));
    }
    // Keeps at most N characters; the bytes after the text are left alone.
    void SetText(const std::string& text) {
        std::size_t length = text.size() > static_cast<std::size_t>(N) ? N : text.size();
        Bytes[0] = static_cast<std::uint8_t>(length);
        for (std::size_t i = 0; i < length; ++i) Bytes[i + 1] = static_cast<std::uint8_t>(text[i]);
    }
    friend bool operator==(const TShortString&, const TShortString&) = default;
};

// The actor settings of one terrain code (13 bytes in the file).
struct TTerrainActor {
    std::uint8_t DrawActor = 0;
    std::int16_t ActorHeight = 0;
    std::int16_t Reserved3 = 0;
    std::uint8_t ActorReady = 0;
    std::uint8_t RandomPlace = 0;
    std::uint8_t StandardTerrain = 0;
    std::int8_t Density = 0;
    std::int32_t Reserved9 = 0;
    friend bool operator==(const TTerrainActor&, const TTerrainActor&) = default;
};

struct TMapHeader {
    std::int16_t Signature = 0;
    std::uint8_t Version = 0;
    std::int16_t Columns = 0;
    std::int16_t Rows = 0;
    std::int16_t WorldWidth = 0;
    std::int16_t WorldHeight = 0;
    std::int16_t ExtentUnits = 0;
    std::int16_t UnitsPerMile = 0;
    std::int16_t MapUnits = 0;  // 0 Imperial, 1 Metric, 2 MicroMetric
    std::int16_t ExtentX = 0;   // tenths of a mile or kilometre
    std::int16_t ExtentY = 0;
    std::int16_t GridSpacing = 0;  // feet or metres
    std::int16_t MaxHeight = 0;
    std::int16_t MinHeight = 0;
    std::array<std::uint8_t, 9> Reserved27{};
    std::array<Real48Bytes, 4> GridBounds{};  // XMin, YMin, XMax, YMax as stored
    std::array<std::uint8_t, 200> Reserved60{};
    std::int16_t ViewElevation = 0;
    std::int16_t ViewAzimuth = 0;
    std::int16_t LightAltitude = 0;
    std::int16_t LightAzimuth = 0;
    TVector3 Target;
    TVector3 Camera;
    double VerticalScale = 0;
    std::int16_t Reserved324 = 0;
    std::int16_t Reserved326 = 0;
    double Perspective = 0;
    std::uint8_t ColourScheme = 0;
    std::int16_t GridStyle = 0;
    double Reserved339 = 0;
    double Reserved347 = 0;
    std::int16_t Reserved355 = 0;
    std::int16_t Reserved357 = 0;
    std::int16_t Reserved359 = 0;
    std::int16_t Background = 0;
    std::uint8_t PlotText = 0;
    std::int16_t PlotOverlay = 0;
    TShortString<80> OverlayFile;
    std::uint8_t FractalDensity = 0;
    std::int16_t Reserved448 = 0;
    std::int16_t SnowLevel = 0;
    std::int16_t Reserved452 = 0;
    std::int16_t FractalLevel = 0;
    std::uint8_t UseInternalOverlay = 0;
    std::uint8_t RegenerateOverlay = 0;
    std::uint8_t ForceGenerate = 0;
    TShortString<80> InternalOverlayFile;
    std::array<std::uint32_t, kTerrainCount> TerrainColours{};
    std::array<std::array<char, 31>, kTerrainCount> TerrainNames{};
    std::array<TShortString<16>, kTerrainCount> ActorFiles{};
    std::array<TTerrainActor, kTerrainCount> TerrainActors{};
    std::uint8_t DrawAllActors = 0;
    TShortString<80> SkyFile;
    TShortString<80> GroundFile;
    std::uint8_t ShadingDensity = 0;
    std::uint8_t HorizonPos = 0;
    std::array<std::uint8_t, 3> GradientPos{};
    std::array<std::uint8_t, 3> GradientIntensity{};
    std::array<std::uint8_t, 3> GradientBreadth{};
    std::uint8_t RegenerateShading = 0;
    std::uint8_t ShadeInternal = 0;
    std::uint8_t ShadingContrast = 0;
    std::array<std::uint8_t, 3> GradientFunction{};
    std::int16_t MistLevel = 0;
    std::int32_t Reserved2282 = 0;
    std::array<std::uint32_t, 12> VistaColours{};
    std::uint8_t TreeLine = 0;
    std::uint8_t SnowLine = 0;
    std::uint8_t AntiAlias = 0;
    std::uint32_t GridColour = 0;
    std::uint32_t BackgroundColour = 0;
    std::int32_t Roughness = 0;
    std::array<std::int32_t, 3> PlaneSeed{};
    std::array<std::int32_t, 3> FreqSeed{};
    std::array<std::uint8_t, 203> Reserved2373{};

    // Grid bounds: 0 XMin, 1 YMin, 2 XMax, 3 YMax.
    double GridBound(int which) const { return DecodeReal48(GridBounds.at(static_cast<std::size_t>(which))); }
    // Throws ERangeError for a value a 6-byte real cannot hold.
    void SetGridBound(int which, double value) { GridBounds.at(static_cast<std::size_t>(which)) = EncodeReal48(value); }

    // A terrain name: the text before the first zero of its 31-byte slot.
    std::string TerrainName(int terrain) const;
    // Keeps at most 30 characters, zero-terminated, the rest of the slot zeroed.
    void SetTerrainName(int terrain, const std::string& name);

    // A field byte that holds a Boolean: 0 false, anything else true.
    static bool IsTrue(std::uint8_t b) { return b != 0; }
};

// Moves every field between the header and the stream in file order, each
// with one transfer of the field's width: with write false from the stream
// into the header, with write true from the header into the stream. Nothing
// is interpreted or checked; stream errors (a short read: EReadError) pass
// to the caller, the fields read before the error keeping their new values.
void TransferMapHeader(TMapHeader& header, TStream& stream, bool write);

// The name of the first real of the header that the programs compute with
// (Target, Camera, VerticalScale, Perspective) that is not a finite number;
// empty when all are.
std::string NonFiniteHeaderReal(const TMapHeader& header);

}  // namespace suite
