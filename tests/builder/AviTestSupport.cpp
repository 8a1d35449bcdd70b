/*
 * Runs outside tools for the AVI tests and builds the frames they write. The probe functions both
 * go through CommandOutput, quote the file name for the shell and turn ffprobe's printed text into
 * packets or one plain string. MakeFrame works alone: equal arguments give equal bytes, so a test
 * can compare a decoded frame with the one it wrote.
 */
#include "tests/builder/AviTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

#include "tests/builder/BuilderTestSupport.h"

namespace suite::avitest {

std::string CommandOutput(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + command);
    std::array<char, 65536> buf;
    // The pipe is read to its end before pclose; otherwise a command with much output could block
    // on a full pipe.
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int rc = pclose(p);
    // A command ended by a signal has no exit code and reports -1.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::vector<Packet> ProbePackets(const std::string& file, const std::string& stream) {
    std::string json = CommandOutput("ffprobe -v error -select_streams " + stream +
                                     " -show_entries packet=pts,size,flags -of json " + test::Quote(file));
    std::vector<Packet> out;
    // A failed probe leaves no packets array, so the result is empty, not an exception.
    for (const auto& v : QJsonDocument::fromJson(QByteArray::fromStdString(json)).object().value("packets").toArray()) {
        QJsonObject o = v.toObject();
        // ffprobe prints pts as a JSON number but size as a string, hence the two conversions.
        out.push_back({o.value("pts").toInteger(), o.value("size").toString().toLongLong(),
                       o.value("flags").toString().startsWith('K')});
    }
    return out;
}

std::string ProbeStream(const std::string& file, const std::string& entry, const std::string& stream) {
    std::string out = CommandOutput("ffprobe -v error -select_streams " + stream + " -show_entries stream=" + entry +
                                    " -of default=noprint_wrappers=1:nokey=1 " + test::Quote(file));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TDIBRecord MakeFrame(int width, int height, int bits, int seed, int paletteSeed) {
    std::int32_t entries = static_cast<std::int32_t>(ColorCount(bits));
    std::int64_t stride = RowBytes(width, bits);
    TDIBRecord dib;
    dib.Allocate(40 + 4 * entries, static_cast<std::int32_t>(stride * height));
    BitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = static_cast<std::uint16_t>(bits);
    h.biSizeImage = static_cast<std::uint32_t>(stride * height);
    h.biClrUsed = static_cast<std::uint32_t>(entries);
    dib.SetHeader(h);
    for (std::int32_t i = 0; i < entries; ++i) {
        dib.SetPaletteEntry(static_cast<std::uint32_t>(i),
                            {static_cast<std::uint8_t>(i * 7 + paletteSeed * 31), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i * 3 + paletteSeed * 17), 0});
    }
    for (std::int32_t i = 0; i < dib.BitsSize(); ++i) {
        // With seed 1, byte 10 is 3 + 13 + 3 = 19; with seed 0 it is 3.
        dib.Bits()[i] = static_cast<std::uint8_t>((i / 3 + seed * 13 + (i % 7) * seed) & 0xFF);
    }
    return dib;
}

}  // namespace suite::avitest
