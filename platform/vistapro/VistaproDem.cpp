/*
 * Converts between DEM bytes and 16-bit heights, and turns a DEM file into a text grid.
 * VistaproDemToText reads at most the bytes a grid of the requested size needs, lets
 * DecodeVistaproDem check them, and builds the whole text in memory. Only then is the output
 * opened, so a refused DEM leaves an existing text file as it was.
 */
#include "platform/vistapro/VistaproDem.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/base/InputFile.h"

namespace suite {

namespace {

constexpr std::string_view kSignature = "Vista DEM File";

std::uint16_t BigEndian16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

void PutBigEndian16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v & 0xFF);
}

// The header holds each size in 16 bits, so 65535 is the largest that can match.
bool ValidSize(int columns, int rows) { return columns > 0 && rows > 0 && columns <= 0xFFFF && rows <= 0xFFFF; }

}  // namespace

std::optional<std::vector<std::int16_t>> DecodeVistaproDem(const std::uint8_t* data, std::size_t size, int columns,
                                                           int rows) {
    // The length is tested before any byte is read; the signature and both sizes lie inside the
    // header.
    if (!ValidSize(columns, rows) || size < kVistaproHeaderSize) return std::nullopt;
    if (std::memcmp(data, kSignature.data(), kSignature.size()) != 0) return std::nullopt;
    if (BigEndian16(data + 16) != columns || BigEndian16(data + 18) != rows) return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // For 258 x 258, count is 66564, so at least 133128 bytes must follow the header.
    if ((size - kVistaproHeaderSize) / 2 < count) return std::nullopt;
    std::vector<std::int16_t> heights(count);
    const std::uint8_t* p = data + kVistaproHeaderSize;
    for (std::size_t i = 0; i < count; ++i, p += 2) heights[i] = static_cast<std::int16_t>(BigEndian16(p));
    return heights;
}

// The sizes are not checked here: the caller passes 1 to 65535 for each. Missing heights at the
// end stay zero and surplus ones are dropped.
std::vector<std::uint8_t> EncodeVistaproDem(const std::vector<std::int16_t>& heights, int columns, int rows) {
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    std::vector<std::uint8_t> bytes(kVistaproHeaderSize + 2 * count, 0);
    std::memcpy(bytes.data(), kSignature.data(), kSignature.size());
    PutBigEndian16(bytes.data() + 16, static_cast<std::uint16_t>(columns));
    PutBigEndian16(bytes.data() + 18, static_cast<std::uint16_t>(rows));
    for (std::size_t i = 0; i < count && i < heights.size(); ++i) {
        PutBigEndian16(bytes.data() + kVistaproHeaderSize + 2 * i, static_cast<std::uint16_t>(heights[i]));
    }
    return bytes;
}

int VistaproDemToText(int columns, int rows, const char* textFile, const char* demFile) {
    if (textFile == nullptr || demFile == nullptr || !ValidSize(columns, rows)) return 0;
    // Only a regular file is read, and opening it never waits.
    InputFile input(demFile);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(input.ReleaseAsStream(), &std::fclose);
    if (!in) return 0;
    // Read no more than the DEM can hold, whatever the file's size.
    const std::size_t wanted = kVistaproHeaderSize + 2 * static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    std::vector<std::uint8_t> bytes(wanted);
    // A short file makes got smaller than wanted, and the decoder then refuses it instead of
    // taking the zeros left in bytes for heights.
    const std::size_t got = std::fread(bytes.data(), 1, wanted, in.get());
    const std::optional<std::vector<std::int16_t>> heights = DecodeVistaproDem(bytes.data(), got, columns, rows);
    if (!heights) return 0;

    std::string text;
    text.reserve(heights->size() * 6);
    for (std::size_t i = 0; i < heights->size(); ++i) {
        text += std::to_string((*heights)[i]);
        // With 3 columns, the heights at i = 2 and i = 5 end their lines.
        text += (i + 1) % static_cast<std::size_t>(columns) == 0 ? '\n' : ' ';
    }
    {
        std::ofstream out(textFile, std::ios::binary | std::ios::trunc);
        // The flush belongs to the test because write may only fill the buffer, and a full disk
        // can show up as late as here.
        if (out && out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush()) return 1;
    }
    std::error_code ignored;
    std::filesystem::remove(textFile, ignored);
    return 0;
}

}  // namespace suite
