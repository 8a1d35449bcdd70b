#pragma once
// A Windows Metafile (WMF) written record by record.
//
// File layout (all little-endian):
//  - the 22-byte placeable header: key 0x9AC6CDD7, handle 0, bounding box
//    (left, top, right, bottom as int16), units per inch, reserved 0, and a
//    checksum that is the XOR of its first ten 16-bit words;
//  - the 18-byte metafile header: type 1, header size 9 words, version
//    0x0300, file size in words (this header and the records), the most GDI
//    objects alive at one time, the largest record in words, 0;
//  - the records: size in 16-bit words (uint32, the size and function words
//    included), function number (uint16), parameters;
//  - the end record (size 3, function 0).
// GDI objects (pens, brushes, fonts) live in a table whose slots are reused
// lowest first, as a player rebuilds it; the writer keeps the table to hand
// out the same indices. Coordinates are 16-bit: larger values are clamped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/Colour.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/LogFont.h"

namespace suite {

class Image24;

// Record function numbers.
enum class WmfFunction : std::uint16_t {
    Eof = 0x0000,
    SetBkColor = 0x0201,
    SetBkMode = 0x0102,
    SetPolyFillMode = 0x0106,
    SetTextColor = 0x0209,
    SetTextAlign = 0x012E,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    CreatePenIndirect = 0x02FA,
    CreateBrushIndirect = 0x02FC,
    CreateFontIndirect = 0x02FB,
    MoveTo = 0x0214,
    LineTo = 0x0213,
    Polygon = 0x0324,
    Polyline = 0x0325,
    Rectangle = 0x041B,
    Ellipse = 0x0418,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    StretchDib = 0x0F43,
};

constexpr std::uint32_t kWmfPlaceableKey = 0x9AC6CDD7u;
constexpr int kWmfPlaceableSize = 22;
constexpr int kWmfHeaderSize = 18;

// Pen and brush styles of the object records.
constexpr std::uint16_t kWmfPenSolid = 0;
constexpr std::uint16_t kWmfPenNull = 5;
constexpr std::uint16_t kWmfBrushSolid = 0;
constexpr std::uint16_t kWmfBrushNull = 1;
constexpr std::uint16_t kWmfTransparent = 1;
constexpr std::uint16_t kWmfOpaque = 2;
constexpr std::uint16_t kWmfAlternate = 1;
constexpr std::uint16_t kWmfWinding = 2;
constexpr std::uint32_t kWmfSrcCopy = 0x00CC0020u;
constexpr std::uint32_t kWmfSrcAnd = 0x008800C6u;
constexpr std::uint32_t kWmfSrcPaint = 0x00EE0086u;
constexpr std::uint32_t kWmfSrcInvert = 0x00660046u;

class WmfWriter {
public:
    // A picture of width x height logical units shown at unitsPerInch: the
    // writer starts with the window origin (0, 0) and extent (width, height).
    WmfWriter(int width, int height, int unitsPerInch = 96);

    // State records.
    void SetBkMode(std::uint16_t mode);
    void SetBkColor(TColor colour);
    void SetPolyFillMode(std::uint16_t mode);
    void SetTextColor(TColor colour);
    void SetTextAlign(std::uint16_t align);

    // Object records: each returns the table slot of the new object.
    int CreatePen(std::uint16_t style, int width, TColor colour);
    int CreateBrush(std::uint16_t style, TColor colour);
    int CreateFont(const LogFont& font);
    void SelectObject(int slot);
    void DeleteObject(int slot);

    // Drawing records.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polygon(const TPoint* points, std::size_t count);
    void Polyline(const TPoint* points, std::size_t count);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void SetPixel(int x, int y, TColor colour);
    // Text in the single-byte character set: bytes above 0x7F of UTF-8 are
    // turned into Latin-1 where they can be, '?' otherwise.
    void TextOut(int x, int y, std::string_view utf8);
    // A part of an image as a 24-bit DIB stretched onto a target rectangle.
    void StretchDib(int x, int y, int width, int height, const Image24& source, int srcX, int srcY,
                    int srcWidth, int srcHeight, std::uint32_t rop);

    // The records written so far.
    std::size_t RecordCount() const { return recordCount_; }

    // The whole file: placeable header, metafile header, records, end record.
    std::vector<std::uint8_t> Finish() const;
    // Writes Finish() to a file; stream errors pass to the caller.
    void Save(const std::string& fileName) const;

private:
    void BeginRecord(WmfFunction function, std::size_t paramWords);
    void Word(std::int32_t value);        // clamped to int16
    void UWord(std::uint16_t value);
    void DWord(std::uint32_t value);
    void Byte(std::uint8_t value);
    void Points(const TPoint* points, std::size_t count);
    int TakeSlot();

    int width_;
    int height_;
    int unitsPerInch_;
    std::vector<std::uint8_t> records_;
    std::vector<bool> slots_;  // true = in use
    std::size_t maxObjects_ = 0;
    std::uint32_t maxRecordWords_ = 0;
    std::size_t recordCount_ = 0;
};

// UTF-8 to the single-byte text of the metafile.
std::string Utf8ToLatin1(std::string_view utf8);

}  // namespace suite
