/*
 * Collects metafile records in memory and wraps them in headers when the bytes are asked for. Each
 * drawing or state method opens a record with BeginRecord, which states its length, and then
 * appends the parameters in the order the format stores them. Creating an object returns the slot
 * a player will give it, and that number is what SelectObject and DeleteObject expect. The largest
 * record and the highest number of live objects are tracked along the way, because the header
 * written by Finish must name them.
 */
#include "platform/raster/WmfWriter.h"

#include <algorithm>

#include "platform/base/Arith.h"
#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"
#include "platform/base/Stream.h"
#include "platform/raster/DibTypes.h"
#include "platform/raster/Image24.h"

namespace suite {

namespace {

// The format is little-endian on every machine, so the bytes are split by hand: 0x0300 is written
// as 00 03.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

// Only ASCII and two-byte sequences up to 0xFF have a Latin-1 form. The bytes C3 A9 give (3 << 6)
// | 0x29 = 0xE9, while a longer sequence such as E2 82 AC becomes a single question mark. A stray
// continuation byte also becomes one and is stepped over alone, so the loop moves on for every
// input.
std::string Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length == 2 && i + 1 < utf8.size()) {
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
        } else {
            out.push_back('?');
        }
        i += length;
    }
    return out;
}

// The window records come first, so that a player maps coordinates to the picture's pixels before
// it draws anything. The extent takes its height before its width.
WmfWriter::WmfWriter(int width, int height, int unitsPerInch)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), unitsPerInch_(unitsPerInch > 0 ? unitsPerInch : 96) {
    BeginRecord(WmfFunction::SetWindowOrg, 2);
    Word(0);
    Word(0);
    BeginRecord(WmfFunction::SetWindowExt, 2);
    Word(height_);
    Word(width_);
}

// The length counts 16-bit words and includes the three words of size and function written here.
// The caller must append exactly paramWords words, because a player finds the next record by this
// length. MoveTo passes 2, so its record is 5 words or 10 bytes long.
void WmfWriter::BeginRecord(WmfFunction function, std::size_t paramWords) {
    const std::uint32_t words = static_cast<std::uint32_t>(3 + paramWords);
    PutU32(records_, words);
    PutU16(records_, static_cast<std::uint16_t>(function));
    maxRecordWords_ = std::max(maxRecordWords_, words);
    ++recordCount_;
}

// Saturate comes before the cast because the cast alone would wrap: 40000 would turn into -25536.
void WmfWriter::Word(std::int32_t value) { PutU16(records_, static_cast<std::uint16_t>(Saturate<std::int16_t>(value))); }
void WmfWriter::UWord(std::uint16_t value) { PutU16(records_, value); }
void WmfWriter::DWord(std::uint32_t value) { PutU32(records_, value); }
void WmfWriter::Byte(std::uint8_t value) { records_.push_back(value); }

// Point arrays store x before y, unlike the single coordinates in the other records, which run
// from last to first.
void WmfWriter::Points(const TPoint* points, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        Word(points[i].X);
        Word(points[i].Y);
    }
}

void WmfWriter::SetBkMode(std::uint16_t mode) {
    BeginRecord(WmfFunction::SetBkMode, 1);
    UWord(mode);
}

void WmfWriter::SetBkColor(TColor colour) {
    BeginRecord(WmfFunction::SetBkColor, 2);
    DWord(PlainColour(colour));
}

void WmfWriter::SetPolyFillMode(std::uint16_t mode) {
    BeginRecord(WmfFunction::SetPolyFillMode, 1);
    UWord(mode);
}

void WmfWriter::SetTextColor(TColor colour) {
    BeginRecord(WmfFunction::SetTextColor, 2);
    DWord(PlainColour(colour));
}

void WmfWriter::SetTextAlign(std::uint16_t align) {
    BeginRecord(WmfFunction::SetTextAlign, 1);
    UWord(align);
}

// A create record carries no slot number; a player puts the object in its lowest free entry. This
// search has to follow the same rule, or later selections would name the wrong object. With slots
// 0, 1 and 2 taken and 1 deleted, the next object gets 1 and the one after it 3.
int WmfWriter::TakeSlot() {
    auto free = std::find(slots_.begin(), slots_.end(), false);
    std::size_t slot;
    if (free == slots_.end()) {
        slot = slots_.size();
        slots_.push_back(true);
    } else {
        slot = static_cast<std::size_t>(free - slots_.begin());
        *free = true;
    }
    // The peak is kept, not the current count, because a player sizes its object table once from
    // the header.
    maxObjects_ = std::max(maxObjects_, static_cast<std::size_t>(std::count(slots_.begin(), slots_.end(), true)));
    if (slots_.size() > 0xFFFF) throw EWriteError("Too many objects in a metafile");
    return static_cast<int>(slot);
}

int WmfWriter::CreatePen(std::uint16_t style, int width, TColor colour) {
    BeginRecord(WmfFunction::CreatePenIndirect, 5);
    UWord(style);
    Word(std::max(width, 1));
    // The pen width is stored as a point, of which only x counts.
    Word(0);
    DWord(PlainColour(colour));
    return TakeSlot();
}

int WmfWriter::CreateBrush(std::uint16_t style, TColor colour) {
    BeginRecord(WmfFunction::CreateBrushIndirect, 4);
    UWord(style);
    DWord(PlainColour(colour));
    UWord(0);
    return TakeSlot();
}

int WmfWriter::CreateFont(const LogFont& font) {
    // Five words and eight single bytes make 9 words, and the 32 bytes of the face name make 16.
    BeginRecord(WmfFunction::CreateFontIndirect, 9 + 16);
    Word(font.lfHeight);
    Word(font.lfWidth);
    Word(font.lfEscapement);
    Word(font.lfOrientation);
    Word(font.lfWeight);
    Byte(font.lfItalic);
    Byte(font.lfUnderline);
    Byte(font.lfStrikeOut);
    Byte(font.lfCharSet);
    Byte(font.lfOutPrecision);
    Byte(font.lfClipPrecision);
    Byte(font.lfQuality);
    Byte(font.lfPitchAndFamily);
    const std::string face = font.FaceName();
    // At most 31 characters are copied, so the name always ends in a zero.
    for (std::size_t i = 0; i < 32; ++i) Byte(i < face.size() && i < 31 ? static_cast<std::uint8_t>(face[i]) : 0);
    return TakeSlot();
}

void WmfWriter::SelectObject(int slot) {
    BeginRecord(WmfFunction::SelectObject, 1);
    UWord(static_cast<std::uint16_t>(slot));
}

void WmfWriter::DeleteObject(int slot) {
    BeginRecord(WmfFunction::DeleteObject, 1);
    UWord(static_cast<std::uint16_t>(slot));
    // Freeing the slot here keeps the table in step with the player's, which can reuse the entry
    // from this record on.
    if (slot >= 0 && static_cast<std::size_t>(slot) < slots_.size()) slots_[static_cast<std::size_t>(slot)] = false;
}

void WmfWriter::MoveTo(int x, int y) {
    BeginRecord(WmfFunction::MoveTo, 2);
    // Parameters are stored in the reverse of the GDI call's order, so y precedes x; Rectangle and
    // Ellipse start with bottom for the same reason.
    Word(y);
    Word(x);
}

void WmfWriter::LineTo(int x, int y) {
    BeginRecord(WmfFunction::LineTo, 2);
    Word(y);
    Word(x);
}

void WmfWriter::Polygon(const TPoint* points, std::size_t count) {
    // Outside 1 to 16000 points nothing is recorded. A triangle takes 1 + 6 parameter words.
    if (count == 0 || count > 16000) return;
    BeginRecord(WmfFunction::Polygon, 1 + 2 * count);
    Word(static_cast<std::int32_t>(count));
    Points(points, count);
}

void WmfWriter::Polyline(const TPoint* points, std::size_t count) {
    if (count == 0 || count > 16000) return;
    BeginRecord(WmfFunction::Polyline, 1 + 2 * count);
    Word(static_cast<std::int32_t>(count));
    Points(points, count);
}

void WmfWriter::Rectangle(int left, int top, int right, int bottom) {
    BeginRecord(WmfFunction::Rectangle, 4);
    Word(bottom);
    Word(right);
    Word(top);
    Word(left);
}

void WmfWriter::Ellipse(int left, int top, int right, int bottom) {
    BeginRecord(WmfFunction::Ellipse, 4);
    Word(bottom);
    Word(right);
    Word(top);
    Word(left);
}

void WmfWriter::SetPixel(int x, int y, TColor colour) {
    BeginRecord(WmfFunction::SetPixel, 4);
    DWord(PlainColour(colour));
    Word(y);
    Word(x);
}

void WmfWriter::TextOut(int x, int y, std::string_view utf8) {
    std::string text = Utf8ToLatin1(utf8);
    // Cutting after the conversion, at one byte per character, cannot split a character.
    if (text.size() > 8000) text.resize(8000);
    // Records consist of whole words, so an odd text gets a zero byte. Five characters fill 6
    // bytes, but the count written stays 5, and the record is 3 + 1 + 3 + 2 = 9 words long.
    const std::size_t padded = (text.size() + 1) / 2 * 2;
    BeginRecord(WmfFunction::TextOut, 1 + padded / 2 + 2);
    Word(static_cast<std::int32_t>(text.size()));
    for (std::size_t i = 0; i < padded; ++i) Byte(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    Word(y);
    Word(x);
}

void WmfWriter::StretchDib(int x, int y, int width, int height, const Image24& source, int srcX, int srcY,
                           int srcWidth, int srcHeight, std::uint32_t rop) {
    // Only the part of the source rectangle inside the image is carried.
    const int x0 = std::clamp(srcX, 0, source.Width());
    const int y0 = std::clamp(srcY, 0, source.Height());
    const int x1 = std::clamp(srcX + srcWidth, 0, source.Width());
    const int y1 = std::clamp(srcY + srcHeight, 0, source.Height());
    const int w = x1 - x0;
    const int h = y1 - y0;
    // A source rectangle that is empty or wholly outside the image leaves no record.
    if (w <= 0 || h <= 0) return;
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    const std::uint32_t stride = DibStride(static_cast<std::uint32_t>(w), 24);
    const std::size_t dibBytes = 40 + static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
    if (dibBytes > 0x3FFFFFFF) throw EWriteError("Picture too large for a metafile record");
    BeginRecord(WmfFunction::StretchDib, 10 + (dibBytes + 1) / 2);
    DWord(rop);
    UWord(0);  // DIB_RGB_COLORS
    Word(h);
    Word(w);
    Word(0);   // the DIB holds just the part carried
    Word(0);
    Word(height);
    Word(width);
    Word(y);
    Word(x);
    DWord(40);
    DWord(static_cast<std::uint32_t>(w));
    DWord(static_cast<std::uint32_t>(h));
    UWord(1);
    UWord(24);
    DWord(0);
    DWord(static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(h));
    DWord(0);
    DWord(0);
    DWord(0);
    DWord(0);
    // A positive height in the bitmap header means that the bottom row comes first, so the rows
    // are copied from last to first.
    for (int row = h - 1; row >= 0; --row) {
        const std::uint8_t* p = source.Row(y0 + row) + 3 * x0;
        records_.insert(records_.end(), p, p + 3 * w);
        for (std::uint32_t pad = static_cast<std::uint32_t>(3 * w); pad < stride; ++pad) Byte(0);
    }
    if (dibBytes % 2) Byte(0);
}

// The result is assembled in a separate buffer and the records stay untouched, so it can be called
// at any time and recording can go on afterwards.
std::vector<std::uint8_t> WmfWriter::Finish() const {
    std::vector<std::uint8_t> out;
    out.reserve(kWmfPlaceableSize + kWmfHeaderSize + records_.size() + 6);
    // Placeable header; the checksum covers its first ten words.
    std::vector<std::uint8_t> placeable;
    PutU32(placeable, kWmfPlaceableKey);
    // After the unused handle come the left, top, right and bottom of the picture, then the units
    // per inch that give it a physical size.
    PutU16(placeable, 0);
    PutU16(placeable, 0);
    PutU16(placeable, 0);
    PutU16(placeable, static_cast<std::uint16_t>(Saturate<std::int16_t>(width_)));
    PutU16(placeable, static_cast<std::uint16_t>(Saturate<std::int16_t>(height_)));
    PutU16(placeable, static_cast<std::uint16_t>(unitsPerInch_));
    PutU32(placeable, 0);
    // The checksum is the exclusive or of the words before it, so it can only be formed once those
    // 20 bytes are in place.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint16_t>(placeable[i] | (placeable[i + 1] << 8));
    PutU16(placeable, checksum);
    out.insert(out.end(), placeable.begin(), placeable.end());

    // The size covers the standard header, the records and the 3 words of the closing record, but
    // not the placeable header in front.
    const std::uint32_t totalWords = static_cast<std::uint32_t>((kWmfHeaderSize + records_.size()) / 2 + 3);
    PutU16(out, 1);       // memory metafile
    PutU16(out, 9);       // header words
    PutU16(out, 0x0300);  // version
    PutU32(out, totalWords);
    PutU16(out, static_cast<std::uint16_t>(std::max<std::size_t>(maxObjects_, 1)));
    PutU32(out, std::max<std::uint32_t>(maxRecordWords_, 3));
    PutU16(out, 0);
    out.insert(out.end(), records_.begin(), records_.end());
    // A record of 3 words with function 0 tells a player to stop.
    PutU32(out, 3);
    PutU16(out, 0);
    return out;
}

void WmfWriter::Save(const std::string& fileName) const {
    // The bytes are complete before the file object is made, so a failure while building them
    // never reaches the file.
    const std::vector<std::uint8_t> bytes = Finish();
    TAtomicSave file(fileName);
    file.WriteBuffer(bytes.data(), bytes.size());
    file.Commit();
}

}  // namespace suite
