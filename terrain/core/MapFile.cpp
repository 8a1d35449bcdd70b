// The landscape map file: reading and writing a TNet.
//
//   header         2576 bytes (TransferMapHeader)
//   heights        int32 N, then N x int16 in point order
//   terrain codes  int32 M, then M x int16 in cell order
//   overlays       int16 K, then K overlay records
//   labels         int16 T, then T label records
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string>

#include "platform/base/AtomicSave.h"
#include "platform/base/EscapedText.h"
#include "platform/ui/Progress.h"
#include "terrain/core/MapErrors.h"
#include "terrain/core/Net.h"

namespace suite {

namespace {

std::string Invalid(const std::string& what) { return kMsgInvalidMapFile + ": " + what; }

std::string GridText(std::int64_t columns, std::int64_t rows) {
    return std::to_string(columns) + " x " + std::to_string(rows);
}

// Reports how far the load is, redrawing the gauge only when its percentage
// changes, and asks whether the user wants it stopped.
class LoadProgress {
public:
    explicit LoadProgress(Progress* progress) : p_(progress) {
        if (!p_) return;
        p_->SetTitle("Loading Status");
        p_->SetCaption1("Loading");
        p_->SetCaption2("Initialization");
        p_->SetPercent(0);
    }
    void Step(std::int64_t step, std::int64_t count) {
        if (!p_ || count <= 0) return;
        const int percent = static_cast<int>(step * 100 / count);
        if (percent != shown_) {
            shown_ = percent;
            p_->SetPercent(percent);
        }
    }
    void Caption(const char* text) {
        if (p_) p_->SetCaption2(text);
    }
    bool Cancelled() { return p_ && p_->Poll(); }
    // False when there is no one to report to: Step and Cancelled do nothing.
    bool Watching() const { return p_ != nullptr; }

private:
    Progress* p_;
    int shown_ = 0;
};

// Reads Count 16-bit values as stored into Bytes and gives how many were
// taken: all of them, or with someone watching, who sees each of them, those
// up to the one at which the user cancels.
std::int32_t ReadStoredValues(TStream& stream, std::int32_t count, LoadProgress& status, std::uint8_t* bytes) {
    stream.ReadBuffer(bytes, 2 * static_cast<std::size_t>(count));
    if (!status.Watching()) return count;
    for (std::int32_t i = 0; i < count; ++i) {
        status.Step(i + 1, count);
        if (status.Cancelled()) return i + 1;
    }
    return count;
}

// Where Count 16-bit values are read so that they end with the memory of a
// list of records, which is then written from the start.
std::uint8_t* TailOf(void* records, std::size_t recordBytes, std::int32_t count) {
    return static_cast<std::uint8_t*>(records) + recordBytes - 2 * static_cast<std::size_t>(count);
}

// Widens Smallest..Largest by the heights that hold one. Written without a
// branch so that it runs over many heights at a time: a height that holds
// none stands in as the largest (smallest) 16-bit value.
void WidenHeightRange(std::span<const std::uint8_t> heights, int& smallest, int& largest) {
    constexpr int kTop = std::numeric_limits<std::int16_t>::max();
    constexpr int kBottom = std::numeric_limits<std::int16_t>::min();
    int low = kTop, high = kBottom;
    for (std::size_t k = 0; k < heights.size() / 2; ++k) {
        const int z = StoredInt16(heights.data(), k);
        const int none = z == kNullHeight;
        low = std::min(low, z + none * (kTop - kNullHeight));
        high = std::max(high, z - none * (kNullHeight - kBottom));
    }
    if (low <= high) {
        smallest = std::min(smallest, low);
        largest = std::max(largest, high);
    }
}

// Kind first: it decides the object's class.
void ReadOverlayFields(TStream& s, TGraphObject& o) {
    for (double& b : o.Bounds) b = s.ReadReal48();
    o.Colour = s.ReadU32();
    o.PenWidth = s.ReadU8();
    s.ReadBuffer(o.Text.data(), o.Text.size());
}

void WriteOverlay(TStream& s, const TGraphObject& o) {
    s.WriteU8(o.Kind);
    for (double b : o.Bounds) s.WriteReal48(b);
    s.WriteU32(o.Colour);
    s.WriteU8(o.PenWidth);
    s.WriteBuffer(o.Text.data(), o.Text.size());
    s.WriteI16(static_cast<std::int16_t>(o.Points.size()));
    for (const auto& p : o.Points) {
        s.WriteReal48(p.X);
        s.WriteReal48(p.Y);
    }
}

void ReadLabelFields(TStream& s, TEnhString& l) {
    l.Font.Read(s);
    l.Colour = s.ReadU32();
    l.Rect.Left = s.ReadI32();
    l.Rect.Top = s.ReadI32();
    l.Rect.Right = s.ReadI32();
    l.Rect.Bottom = s.ReadI32();
    l.RelX = s.ReadReal48();
    l.RelY = s.ReadReal48();
    l.PointSize = s.ReadU16();
}

void WriteLabel(TStream& s, const TEnhString& l) {
    l.Font.Write(s);
    s.WriteU32(l.Colour);
    s.WriteI32(l.Rect.Left);
    s.WriteI32(l.Rect.Top);
    s.WriteI32(l.Rect.Right);
    s.WriteI32(l.Rect.Bottom);
    s.WriteReal48(l.RelX);
    s.WriteReal48(l.RelY);
    s.WriteU16(static_cast<std::uint16_t>(l.PointSize & 0xFFFF));
    s.WriteI16(static_cast<std::int16_t>(l.Text.size()));
    s.WriteBuffer(l.Text.data(), l.Text.size());
    s.WriteU8(0);
}

// A 6-byte real must hold the value, or the file could not carry it.
bool FitsReal48(double v) {
    try {
        EncodeReal48(v);
        return true;
    } catch (const ESuiteError&) {
        return false;
    }
}

std::string SaveRefused(const std::string& what) { return kMsgSaveError + ": " + what; }

}  // namespace

std::string MapLoadFailure(const TNet& net, const std::string& fileName) {
    return net.LoadMessage() + "\nFile: " + EscapedFileName(fileName);
}

bool TNet::RefuseLoad(const std::string& message, const std::string& caption) {
    Header.ExtentX = 0;
    loadMessage_ = message;
    loadCaption_ = caption;
    return false;
}

bool TNet::CancelLoad() {
    Header.ExtentX = 0;
    return false;
}

bool TNet::LoadFromStream(TStream& stream, Progress* progress) {
    loadMessage_.clear();
    loadCaption_.clear();
    LoadProgress status(progress);

    TMapHeader read = Header;
    try {
        TransferMapHeader(read, stream, false);
    } catch (const EReadError&) {
        Header = TMapHeader{};  // nothing of an incomplete header is kept
        return RefuseLoad(Invalid("the header is incomplete"));
    }
    Header = read;
    if (Header.Signature != kMapSignature || Header.Version != kMapVersion) {
        return RefuseLoad(kMsgIncompatibleVersion, kMsgIncompatibleCaption);
    }

    // Everything the grid is built from is checked before anything is
    // allocated.
    const std::int64_t columns = Header.Columns;
    const std::int64_t rows = Header.Rows;
    if (columns < 2 || rows < 2 || columns * rows > kMaxGridPoints) {
        return RefuseLoad(Invalid("a grid of " + GridText(columns, rows) + " points"));
    }
    const std::string nonFinite = NonFiniteHeaderReal(Header);
    if (!nonFinite.empty()) return RefuseLoad(Invalid("the header's " + nonFinite + " is not a finite number"));
    // A map without a positive extent and scale puts all its points on one spot.
    if (Header.ExtentX <= 0) return RefuseLoad(Invalid("the map extent ExtentX is " + std::to_string(Header.ExtentX)));
    if (Header.ExtentY <= 0) return RefuseLoad(Invalid("the map extent ExtentY is " + std::to_string(Header.ExtentY)));
    if (Header.UnitsPerMile <= 0) {
        return RefuseLoad(Invalid("the scale UnitsPerMile is " + std::to_string(Header.UnitsPerMile)));
    }
    if (Header.GridSpacing == 0) return RefuseLoad(Invalid("the grid spacing is 0"));
    TPoint corner0, corner3;
    GetMapCorner(0, corner0);
    GetMapCorner(3, corner3);
    if (!std::in_range<std::int16_t>(corner3.X) || !std::in_range<std::int16_t>(corner3.Y) ||
        !std::in_range<std::int16_t>(corner0.X) || !std::in_range<std::int16_t>(corner0.Y)) {
        return RefuseLoad(Invalid("the map corners lie outside the world coordinates"));
    }
    const std::int64_t pointCount = columns * rows;
    const std::int64_t cellCount = (columns - 1) * (rows - 1);
    if (stream.Remaining() < 4 + 4 + 2 + 2) return RefuseLoad(Invalid("the file ends early"));

    Header.RegenerateOverlay = 1;
    Header.RegenerateShading = 1;
    const auto horizon = static_cast<std::int8_t>(Header.HorizonPos);
    if (horizon <= 1) Header.HorizonPos = 2;
    else if (horizon >= 100) Header.HorizonPos = 99;

    try {
        status.Step(20, 100);
        Clear();
        status.Step(40, 100);
        status.Step(60, 100);
        status.Step(80, 100);
        ReserveGrid();
        const TGridLines lines =
            SetGridBounds(Header.Rows, Header.Columns, corner0.X, corner3.X, corner0.Y, corner3.Y);
        TNetPoint* grid = AppendUnfilledPoints(static_cast<std::size_t>(pointCount));
        TNetCell* cells = AppendUnfilledCells(static_cast<std::size_t>(cellCount));
        status.Step(90, 100);
        status.Step(100, 100);

        // The heights and terrain codes are read into the end of the points'
        // and the cells' memory, and the grid is then written over them from
        // the start in one go. A load stopped on the way still leaves the
        // grid, with what was read and no cell shapes.
        std::span<const std::uint8_t> heights, codes;
        std::string refusal;
        enum class Outcome { Read, Cancelled, Refused };
        // Reads a count and that many values into the end of a list of
        // records: Read when all of them were taken.
        const auto readRun = [&](std::int64_t limit, const char* what, const char* caption, void* records,
                                 std::size_t recordBytes, std::span<const std::uint8_t>& values) {
            const std::int32_t count = std::max<std::int32_t>(stream.ReadI32(), 0);
            if (count > limit) {
                refusal = Invalid(std::to_string(count) + " " + what + " for a grid of " + GridText(columns, rows) +
                                  " points");
                return Outcome::Refused;
            }
            if (2 * std::int64_t{count} > stream.Remaining()) {
                refusal = Invalid("the file ends early");
                return Outcome::Refused;
            }
            status.Caption(caption);
            std::uint8_t* bytes = TailOf(records, recordBytes, count);
            const std::int32_t taken = ReadStoredValues(stream, count, status, bytes);
            values = {bytes, 2 * static_cast<std::size_t>(taken)};
            return taken < count ? Outcome::Cancelled : Outcome::Read;
        };
        const auto readValues = [&]() {
            if (status.Cancelled()) return Outcome::Cancelled;
            try {
                // A file may hold fewer heights than the grid (the rest stay
                // null) and fewer terrain codes (the rest are terrain 0); a
                // negative count, like every count of the format, means none.
                const Outcome heightsRead = readRun(pointCount, "heights", "Loading Heights", grid,
                                                    static_cast<std::size_t>(pointCount) * sizeof(TNetPoint), heights);
                if (heightsRead != Outcome::Read) return heightsRead;
                int largest = 0;
                int smallest = 32000;
                WidenHeightRange(heights, smallest, largest);
                if (largest > 0) {
                    Header.MaxHeight = static_cast<std::int16_t>(largest);
                    Header.MinHeight = static_cast<std::int16_t>(smallest);
                } else {
                    Header.MaxHeight = 1000;
                    Header.MinHeight = 0;
                }
                return readRun(cellCount, "terrain codes", "Loading Terrains", cells,
                               static_cast<std::size_t>(cellCount) * sizeof(TNetCell), codes);
            } catch (const EReadError&) {
                refusal = Invalid("the file ends early");
                return Outcome::Refused;
            }
        };
        const Outcome outcome = readValues();
        // Every cell takes the shape of its corners; those the file holds no
        // code for keep terrain 0.
        FillGridPoints(grid, lines, heights);
        FillGridCells(cells, Header.Rows, Header.Columns, codes, outcome == Outcome::Read);
        if (outcome == Outcome::Cancelled) return CancelLoad();
        if (outcome == Outcome::Refused) return RefuseLoad(refusal);

        // Overlay objects.
        status.Caption("Loading Overlays");
        const std::int16_t k = std::max<std::int16_t>(stream.ReadI16(), 0);
        if (k * kOverlayRecordMinSize > stream.Remaining()) {
            return RefuseLoad(Invalid("an overlay count of " + std::to_string(k)));
        }
        Overlays.reserve(static_cast<std::size_t>(k));
        for (int i = 1; i <= k; ++i) {
            std::unique_ptr<TGraphObject> overlay = MakeGraphObject(stream.ReadU8());
            ReadOverlayFields(stream, *overlay);
            const std::int16_t p = std::max<std::int16_t>(stream.ReadI16(), 0);
            if (p * kOverlayPointSize > stream.Remaining()) {
                return RefuseLoad(Invalid(std::to_string(p) + " points in overlay " + std::to_string(i)));
            }
            overlay->Points.resize(static_cast<std::size_t>(p));
            for (auto& point : overlay->Points) {
                point.X = stream.ReadReal48();
                point.Y = stream.ReadReal48();
            }
            Overlays.push_back(std::move(overlay));
            status.Step(i, k);
            if (status.Cancelled()) return CancelLoad();
        }

        // Text labels.
        status.Caption("Loading Text");
        const std::int16_t t = std::max<std::int16_t>(stream.ReadI16(), 0);
        if (t * kLabelRecordMinSize > stream.Remaining()) {
            return RefuseLoad(Invalid("a label count of " + std::to_string(t)));
        }
        Texts.reserve(static_cast<std::size_t>(t));
        for (int i = 1; i <= t; ++i) {
            auto label = std::make_unique<TEnhString>();
            ReadLabelFields(stream, *label);
            const std::int16_t length = stream.ReadI16();
            if (length < 0 || length > kMaxLabelText) {
                return RefuseLoad(Invalid("a label text of " + std::to_string(length) + " characters"));
            }
            char buffer[kMaxLabelText + 1] = {};
            stream.ReadBuffer(buffer, static_cast<std::size_t>(length) + 1);
            buffer[kMaxLabelText] = '\0';
            label->Text = buffer;
            Texts.push_back(std::move(label));
            status.Step(i, t);
            if (status.Cancelled()) return CancelLoad();
        }
    } catch (const EReadError&) {
        return RefuseLoad(Invalid("the file ends early"));
    } catch (const EMapMemory& e) {
        return RefuseLoad(e.what());
    } catch (const std::bad_alloc&) {
        return RefuseLoad(kMsgMemoryAllocation);
    } catch (const ERangeError&) {
        return RefuseLoad(Invalid("a value out of range"));
    }
    return true;
}

void TNet::SaveToStream(TStream& stream) {
    // Refuse, before writing anything, what the reader would not take back.
    const std::int64_t columns = Header.Columns;
    const std::int64_t rows = Header.Rows;
    if (columns < 2 || rows < 2 || columns * rows > kMaxGridPoints) {
        throw EMapSave(SaveRefused("a grid of " + GridText(columns, rows) + " points"));
    }
    if (GetPointCount() != columns * rows || GetCellCount() != (columns - 1) * (rows - 1)) {
        throw EMapSave(SaveRefused("the grid does not match the header's " + GridText(columns, rows) + " points"));
    }
    if (Header.ExtentX <= 0 || Header.ExtentY <= 0 || Header.UnitsPerMile <= 0) {
        throw EMapSave(SaveRefused("the map extent or scale is not above 0"));
    }
    if (Header.GridSpacing == 0) throw EMapSave(SaveRefused("the grid spacing is 0"));
    const std::string nonFinite = NonFiniteHeaderReal(Header);
    if (!nonFinite.empty()) throw EMapSave(SaveRefused("the header's " + nonFinite + " is not a finite number"));
    if (Overlays.size() > static_cast<std::size_t>(kMaxMapFileCount)) {
        throw EMapSave(SaveRefused(std::to_string(Overlays.size()) + " overlays"));
    }
    for (const auto& o : Overlays) {
        if (o->Points.size() > static_cast<std::size_t>(kMaxMapFileCount)) {
            throw EMapSave(SaveRefused(std::to_string(o->Points.size()) + " points in one overlay"));
        }
        bool fits = true;
        for (double b : o->Bounds) fits = fits && FitsReal48(b);
        for (const auto& p : o->Points) fits = fits && FitsReal48(p.X) && FitsReal48(p.Y);
        if (!fits) throw EMapSave(SaveRefused("an overlay coordinate out of range"));
    }
    if (Texts.size() > static_cast<std::size_t>(kMaxMapFileCount)) {
        throw EMapSave(SaveRefused(std::to_string(Texts.size()) + " labels"));
    }
    for (const auto& l : Texts) {
        if (l->Text.size() > static_cast<std::size_t>(kMaxLabelText) || l->Text.find('\0') != std::string::npos) {
            throw EMapSave(SaveRefused("a label text of " + std::to_string(l->Text.size()) + " characters"));
        }
        if (!FitsReal48(l->RelX) || !FitsReal48(l->RelY)) throw EMapSave(SaveRefused("a label position out of range"));
    }

    Header.Signature = kMapSignature;
    Header.Version = kMapVersion;
    TransferMapHeader(Header, stream, true);
    stream.WriteI32(GetPointCount());
    for (const TNetPoint& p : points_) stream.WriteI16(p.Z);
    stream.WriteI32(GetCellCount());
    for (const TNetCell& c : cells_) stream.WriteI16(c.Terrain);
    stream.WriteI16(static_cast<std::int16_t>(Overlays.size()));
    for (const auto& o : Overlays) WriteOverlay(stream, *o);
    stream.WriteI16(static_cast<std::int16_t>(Texts.size()));
    for (const auto& l : Texts) WriteLabel(stream, *l);
}

void SaveMapFile(TNet& net, const std::string& fileName) {
    TMemoryStream contents;
    net.SaveToStream(contents);
    TAtomicSave file(fileName);
    file.WriteBuffer(contents.Memory(), contents.Bytes().size());
    file.Commit();
}

}  // namespace suite
