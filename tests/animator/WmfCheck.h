/*
 * Takes the bytes of a whole metafile and returns a WmfFacts, which names the first broken rule or
 * carries the counts that tests compare. The fixed headers are checked first, because the walk
 * over the records relies on the sizes they state. During the walk the records are counted by
 * function number and the live drawing objects are tracked, and both the end position and the
 * object peak are judged afterwards.
 */
#pragma once
// A structural check of a Windows Metafile with a placeable header, written
// from the file format: the header key and checksum, the metafile header,
// and a walk over the records whose sizes must add up to the file.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testtools {

// ok turns true after the last check has passed. On a failure the counts keep what was gathered up
// to that point.
struct WmfFacts {
    bool ok = false;
    std::string problem;
    std::uint32_t recordCount = 0;                  // the end record included
    std::map<std::uint16_t, std::uint32_t> functions;  // function -> count
    std::int16_t boxRight = 0, boxBottom = 0;
};

inline WmfFacts CheckWmf(const std::vector<std::uint8_t>& f) {
    WmfFacts r;
    // Both readers are little-endian and do not check bounds, so the length test below has to come
    // before their first use.
    auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(f[at] | (f[at + 1] << 8)); };
    auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16)); };
    if (f.size() < 22 + 18 + 6) { r.problem = "too short"; return r; }
    if (u32(0) != 0x9AC6CDD7u) { r.problem = "placeable key"; return r; }
    std::uint16_t sum = 0;
    // The checksum is the XOR of the first ten 16-bit words and is stored in the eleventh.
    for (std::size_t i = 0; i < 20; i += 2) sum ^= u16(i);
    if (sum != u16(20)) { r.problem = "placeable checksum"; return r; }
    r.boxRight = static_cast<std::int16_t>(u16(10));
    r.boxBottom = static_cast<std::int16_t>(u16(12));
    const std::size_t h = 22;
    if (u16(h) != 1 && u16(h) != 2) { r.problem = "metafile type"; return r; }
    if (u16(h + 2) != 9) { r.problem = "header size"; return r; }
    if (u16(h + 4) != 0x0300 && u16(h + 4) != 0x0100) { r.problem = "version"; return r; }
    const std::uint32_t totalWords = u32(h + 6);
    // The header counts 16-bit words and leaves out the 22-byte placeable part: a 66-byte file
    // states 22 words, and 22 * 2 + 22 = 66.
    if (static_cast<std::size_t>(totalWords) * 2 + 22 != f.size()) { r.problem = "size in header vs file"; return r; }
    const std::uint16_t maxObjects = u16(h + 10);
    const std::uint32_t maxRecord = u32(h + 12);
    std::size_t at = h + 18;
    std::uint32_t live = 0, peak = 0;
    bool sawEof = false;
    while (at < f.size()) {
        if (at + 6 > f.size()) { r.problem = "record header past the end"; return r; }
        const std::uint32_t words = u32(at);
        const std::uint16_t fn = u16(at + 4);
        // The size and function fields alone take 3 words. Refusing less also guarantees that the
        // walk moves forward.
        if (words < 3) { r.problem = "record smaller than 3 words"; return r; }
        if (words > maxRecord) { r.problem = "record larger than the header's largest"; return r; }
        if (at + static_cast<std::size_t>(words) * 2 > f.size()) { r.problem = "record past the end"; return r; }
        ++r.recordCount;
        ++r.functions[fn];
        // Pens, brushes and fonts share one object table, so they share one count.
        if (fn == 0x02FA || fn == 0x02FC || fn == 0x02FB) peak = std::max(peak, ++live);
        if (fn == 0x01F0) --live;
        if (fn == 0x0324 || fn == 0x0325) {
            const std::uint16_t n = u16(at + 6);
            // The size covers 3 words of record header, 1 for the point count and 2 for each
            // point: 4 points make 12 words.
            if (words != 3u + 1u + 2u * n) { r.problem = "polygon size vs point count"; return r; }
        }
        at += static_cast<std::size_t>(words) * 2;
        // The position has already moved past the end record, so the test below can tell whether
        // anything follows it.
        if (fn == 0) { sawEof = true; break; }
    }
    if (!sawEof || at != f.size()) { r.problem = "end record not last"; return r; }
    // The peak is compared rather than the number of objects created, because deleted slots are
    // used again.
    if (peak > maxObjects) { r.problem = "more objects alive than the header says"; return r; }
    r.ok = true;
    return r;
}

}  // namespace testtools
