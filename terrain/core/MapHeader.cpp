/*
 * Moves the map header between memory and a stream, and gives its fixed-width terrain names as
 * strings. One list of fields serves both reading and writing: TransferMapHeader hands each field
 * to a FieldMover, whose overload follows from the field's type and whose direction comes from one
 * flag. The order of that list and the declared field types therefore are the file layout. Values
 * pass through unchecked; NonFiniteHeaderReal is a separate test for a header already filled.
 */
#include "terrain/core/MapHeader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace suite {

// A slot with no zero gives all 31 characters, because the search then ends at the slot's end. A
// terrain outside 0..23 makes at() throw std::out_of_range; a negative one turns into a huge index
// and is caught the same way.
std::string TMapHeader::TerrainName(int terrain) const {
    const auto& slot = TerrainNames.at(static_cast<std::size_t>(terrain));
    auto end = std::find(slot.begin(), slot.end(), '\0');
    return std::string(slot.begin(), end);
}

void TMapHeader::SetTerrainName(int terrain, const std::string& name) {
    auto& slot = TerrainNames.at(static_cast<std::size_t>(terrain));
    slot.fill('\0');
    // The last byte is held back for the terminator: a 40-character name is cut to 30 and byte 30
    // keeps the zero from the fill.
    std::size_t length = std::min<std::size_t>(name.size(), slot.size() - 1);
    std::copy_n(name.begin(), length, slot.begin());
}

namespace {

// One transfer per field, in the direction the header is moved.
class FieldMover {
public:
    FieldMover(TStream& stream, bool write) : s_(stream), write_(write) {}

    // The overload is picked by the exact type of the field, so changing a field's type in the
    // header also changes its width in the file.
    void operator()(std::uint8_t& v) { if (write_) s_.WriteU8(v); else v = s_.ReadU8(); }
    void operator()(std::int8_t& v) { if (write_) s_.WriteI8(v); else v = s_.ReadI8(); }
    void operator()(std::int16_t& v) { if (write_) s_.WriteI16(v); else v = s_.ReadI16(); }
    void operator()(std::int32_t& v) { if (write_) s_.WriteI32(v); else v = s_.ReadI32(); }
    void operator()(std::uint32_t& v) { if (write_) s_.WriteU32(v); else v = s_.ReadU32(); }
    void operator()(double& v) { if (write_) s_.WriteF64(v); else v = s_.ReadF64(); }
    void operator()(TVector3& v) {
        (*this)(v.X);
        (*this)(v.Y);
        (*this)(v.Z);
    }
    // Members go one at a time so that padding in memory stays out of the file: 1+2+2+1+1+1+1+4 =
    // 13 bytes.
    void operator()(TTerrainActor& a) {
        (*this)(a.DrawActor);
        (*this)(a.ActorHeight);
        (*this)(a.Reserved3);
        (*this)(a.ActorReady);
        (*this)(a.RandomPlace);
        (*this)(a.StandardTerrain);
        (*this)(a.Density);
        (*this)(a.Reserved9);
    }
    // The whole buffer moves, length byte included: a TShortString<80> takes 81 bytes however
    // short its text is.
    template <int N>
    void operator()(TShortString<N>& v) { Block(v.Bytes.data(), v.Bytes.size()); }
    template <std::size_t N>
    void operator()(std::array<std::uint8_t, N>& v) { Block(v.data(), N); }
    template <std::size_t N>
    void operator()(std::array<char, N>& v) { Block(v.data(), N); }
    // Arrays of fields that are not plain bytes move element by element.
    template <typename T, std::size_t N>
    void operator()(std::array<T, N>& v) {
        // Calls back into the overload set, so nested arrays unfold: TerrainNames becomes 24
        // blocks of 31 characters.
        for (T& item : v) (*this)(item);
    }

private:
    void Block(void* data, std::size_t size) {
        if (write_) s_.WriteBuffer(data, size); else s_.ReadBuffer(data, size);
    }

    TStream& s_;
    bool write_;
};

}  // namespace

void TransferMapHeader(TMapHeader& h, TStream& stream, bool write) {
    FieldMover move(stream, write);
    move(h.Signature);
    move(h.Version);
    move(h.Columns);
    move(h.Rows);
    move(h.WorldWidth);
    move(h.WorldHeight);
    move(h.ExtentUnits);
    move(h.UnitsPerMile);
    move(h.MapUnits);
    move(h.ExtentX);
    move(h.ExtentY);
    move(h.GridSpacing);
    move(h.MaxHeight);
    move(h.MinHeight);
    move(h.Reserved27);
    // The four bounds are one 24-byte transfer, kept as stored.
    {
        std::array<std::uint8_t, 24> bounds{};
        // The bounds sit at offsets 0, 6, 12 and 18. They are gathered in both directions: a read
        // overwrites them in the buffer, and a write copies the same bytes back. If the transfer
        // throws, GridBounds is left as it was.
        for (std::size_t i = 0; i < 4; ++i) std::copy(h.GridBounds[i].begin(), h.GridBounds[i].end(), bounds.begin() + 6 * i);
        move(bounds);
        for (std::size_t i = 0; i < 4; ++i) std::copy_n(bounds.begin() + 6 * i, 6, h.GridBounds[i].begin());
    }
    move(h.Reserved60);
    move(h.ViewElevation);
    move(h.ViewAzimuth);
    move(h.LightAltitude);
    move(h.LightAzimuth);
    move(h.Target);
    move(h.Camera);
    move(h.VerticalScale);
    move(h.Reserved324);
    move(h.Reserved326);
    move(h.Perspective);
    move(h.ColourScheme);
    move(h.GridStyle);
    move(h.Reserved339);
    move(h.Reserved347);
    move(h.Reserved355);
    move(h.Reserved357);
    move(h.Reserved359);
    move(h.Background);
    move(h.PlotText);
    move(h.PlotOverlay);
    move(h.OverlayFile);
    move(h.FractalDensity);
    move(h.Reserved448);
    move(h.SnowLevel);
    move(h.Reserved452);
    move(h.FractalLevel);
    move(h.UseInternalOverlay);
    move(h.RegenerateOverlay);
    move(h.ForceGenerate);
    move(h.InternalOverlayFile);
    move(h.TerrainColours);
    move(h.TerrainNames);
    move(h.ActorFiles);
    move(h.TerrainActors);
    move(h.DrawAllActors);
    move(h.SkyFile);
    move(h.GroundFile);
    move(h.ShadingDensity);
    move(h.HorizonPos);
    move(h.GradientPos);
    move(h.GradientIntensity);
    move(h.GradientBreadth);
    move(h.RegenerateShading);
    move(h.ShadeInternal);
    move(h.ShadingContrast);
    move(h.GradientFunction);
    move(h.MistLevel);
    move(h.Reserved2282);
    move(h.VistaColours);
    move(h.TreeLine);
    move(h.SnowLine);
    move(h.AntiAlias);
    move(h.GridColour);
    move(h.BackgroundColour);
    move(h.Roughness);
    move(h.PlaneSeed);
    move(h.FreqSeed);
    move(h.Reserved2373);
}

std::string NonFiniteHeaderReal(const TMapHeader& h) {
    const std::pair<const char*, double> reals[] = {
        {"Target", h.Target.X}, {"Target", h.Target.Y}, {"Target", h.Target.Z},
        {"Camera", h.Camera.X}, {"Camera", h.Camera.Y}, {"Camera", h.Camera.Z},
        {"VerticalScale", h.VerticalScale}, {"Perspective", h.Perspective},
    };
    // The coordinates of one vector share its name, so the result tells which vector is bad but
    // not which coordinate.
    for (const auto& [name, value] : reals) {
        if (!std::isfinite(value)) return name;
    }
    return {};
}

}  // namespace suite
