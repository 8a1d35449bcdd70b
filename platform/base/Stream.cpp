/*
 * Turns two byte stores, a stdio file and a vector, into typed little-endian fields. The typed
 * calls go through ReadBuffer or WriteBuffer, which call the stream's own Read or Write once and
 * throw when fewer bytes move. Reading and writing share one position, so fields are read back in
 * the order written unless the caller seeks. File writes may wait in the stdio buffer until Flush,
 * Size, a seek or closing.
 */
#include "platform/base/Stream.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include <sys/stat.h>

#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"
#include "platform/base/InputFile.h"

namespace suite {

void TStream::ReadBuffer(void* buffer, std::size_t count) {
    // Returning early lets callers pass the possibly null data() of an empty vector. After a short
    // read the position has already moved past the bytes that were there.
    if (count == 0) return;
    if (Read(buffer, count) != count) throw EReadError("Stream read error");
}

namespace {

// "Stream write error", with the system's reason when the call that failed
// gave one ("File too large", "No space left on device").
[[noreturn]] void ThrowWriteError(int error) {
    std::string text = "Stream write error";
    if (error != 0) text += std::string(": ") + std::strerror(error);
    throw EWriteError(text);
}

}  // namespace

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
    if (count == 0) return;
    // Cleared so that an error left by some earlier call is not reported as the reason for this
    // one.
    errno = 0;
    if (Write(buffer, count) != count) ThrowWriteError(errno);
}

namespace {
template <typename T>
T ReadLittle(TStream& s) {
    std::uint8_t b[sizeof(T)];
    s.ReadBuffer(b, sizeof(T));
    std::make_unsigned_t<T> v = 0;
    // Starts at the last byte, the most significant: 34 12 gives 0x12, then 0x1234. The cast is
    // needed because the shift promotes small types to int.
    for (std::size_t i = sizeof(T); i-- > 0;) v = static_cast<std::make_unsigned_t<T>>((v << 8) | b[i]);
    return static_cast<T>(v);
}

template <typename T>
void WriteLittle(TStream& s, T value) {
    std::uint8_t b[sizeof(T)];
    auto v = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        b[i] = static_cast<std::uint8_t>(v & 0xFF);
        v = static_cast<std::make_unsigned_t<T>>(v >> 8);
    }
    s.WriteBuffer(b, sizeof(T));
}
}  // namespace

std::uint8_t TStream::ReadU8() { return ReadLittle<std::uint8_t>(*this); }
std::int8_t TStream::ReadI8() { return static_cast<std::int8_t>(ReadU8()); }
std::uint16_t TStream::ReadU16() { return ReadLittle<std::uint16_t>(*this); }
// The cast keeps the bit pattern, so bytes FE FF read as 0xFFFE and become -2.
std::int16_t TStream::ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
std::uint32_t TStream::ReadU32() { return ReadLittle<std::uint32_t>(*this); }
std::int32_t TStream::ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
std::uint64_t TStream::ReadU64() { return ReadLittle<std::uint64_t>(*this); }
double TStream::ReadF64() { return std::bit_cast<double>(ReadU64()); }
double TStream::ReadReal48() {
    Real48Bytes b;
    ReadBuffer(b.data(), b.size());
    return DecodeReal48(b);
}
std::vector<std::uint8_t> TStream::ReadBytes(std::size_t count) {
    // Refuse a count larger than what is left before allocating for it.
    std::int64_t left = Remaining();
    // The difference is negative when the position lies past the end, which Seek allows; without
    // the first test the cast would turn it into a huge limit.
    if (left < 0 || count > static_cast<std::uint64_t>(left)) throw EReadError("Stream read error");
    std::vector<std::uint8_t> out(count);
    ReadBuffer(out.data(), count);
    return out;
}

void TStream::WriteU8(std::uint8_t v) { WriteBuffer(&v, 1); }
void TStream::WriteU16(std::uint16_t v) { WriteLittle(*this, v); }
void TStream::WriteU32(std::uint32_t v) { WriteLittle(*this, v); }
void TStream::WriteU64(std::uint64_t v) { WriteLittle(*this, v); }
void TStream::WriteF64(double v) { WriteU64(std::bit_cast<std::uint64_t>(v)); }
void TStream::WriteReal48(double v) {
    // Encoding comes first, so a value out of range throws before any byte reaches the stream.
    Real48Bytes b = EncodeReal48(v);
    WriteBuffer(b.data(), b.size());
}

// ---- TFileStream ----------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, FileMode mode) : fileName_(fileName) {
    const char* how = "rb";
    // OpenWrite shares "r+b" because the "w" modes would truncate the existing file.
    switch (mode) {
        case FileMode::OpenRead: how = "rb"; break;
        case FileMode::OpenWrite:
        case FileMode::OpenReadWrite: how = "r+b"; break;
        case FileMode::Create: how = "w+b"; break;
    }
    readOnly_ = mode == FileMode::OpenRead;
    if (readOnly_) {
        // Only a regular file is read, and the open never waits.
        InputFile input(fileName);
        file_ = input.ReleaseAsStream();
        if (!file_) throw EFOpenError("Cannot open file " + EscapedFileName(fileName) + ReasonSuffix(input.Reason()));
        return;
    }
    file_ = std::fopen(fileName.c_str(), how);
    if (!file_) {
        const std::string shown = EscapedFileName(fileName) + ReasonSuffix(std::strerror(errno));
        if (mode == FileMode::Create) throw EFCreateError("Cannot create file " + shown);
        throw EFOpenError("Cannot open file " + shown);
    }
}

TFileStream::TFileStream(const std::string& fileName, InputFile&& input)
    : fileName_(fileName), readOnly_(true), file_(input.ReleaseAsStream()) {
    if (!file_) throw EFOpenError("Cannot open file " + EscapedFileName(fileName) + ReasonSuffix(input.Reason()));
}

TFileStream::~TFileStream() {
    // Closing writes out what is buffered, but a failure goes unreported here. A writer that must
    // know calls Flush first, as SaveToFile does.
    if (file_) std::fclose(file_);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    return std::fread(buffer, 1, count, file_);
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
    return std::fwrite(buffer, 1, count, file_);
}

std::int64_t TFileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    // Position() arrives here as Seek(0, Current) and skips fseeko, which could drop the read
    // buffer. C wants a positioning call between reading and then writing one FILE, and this
    // shortcut does not make one.
    if (!(origin == SeekOrigin::Current && offset == 0)) {
        if (fseeko(file_, static_cast<off_t>(offset), whence) != 0) throw EReadError("Stream seek error");
    }
    return static_cast<std::int64_t>(ftello(file_));
}

std::int64_t TFileStream::Size() {
    // What the file holds, with what is still buffered for it: a seek to
    // the end would throw away the read buffer, and read it in again after.
    if (!readOnly_ && std::fflush(file_) != 0) ThrowWriteError(errno);
    struct stat status {};
    if (fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode)) {
        return static_cast<std::int64_t>(status.st_size);
    }
    // For anything but a regular file the size is found by seeking to the end, then going back to
    // the old position.
    off_t here = ftello(file_);
    fseeko(file_, 0, SEEK_END);
    off_t size = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return static_cast<std::int64_t>(size);
}

void TFileStream::Flush() {
    if (std::fflush(file_) != 0) ThrowWriteError(errno);
}

// ---- TMemoryStream --------------------------------------------------------

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    // Seek may leave pos_ past the end, where the unsigned subtraction would wrap, so that case is
    // tested first and reads nothing.
    std::size_t n = pos_ < data_.size() ? std::min(count, data_.size() - pos_) : 0;
    if (n) std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0) return 0;
    // Writing past the end fills the gap with zeros: with 4 bytes held and pos_ at 10, writing 2
    // gives 12 bytes, of which 4 to 9 are zero.
    if (pos_ + count > data_.size()) data_.resize(pos_ + count);
    std::memcpy(data_.data() + pos_, buffer, count);
    pos_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base = origin == SeekOrigin::Begin ? 0
                      : origin == SeekOrigin::Current ? static_cast<std::int64_t>(pos_)
                                                      : static_cast<std::int64_t>(data_.size());
    std::int64_t target = base + offset;
    if (target < 0) throw EReadError("Stream seek error");
    pos_ = static_cast<std::size_t>(target);
    return target;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    // If reading throws, the assignment never happens and the old contents and position remain.
    data_ = ReadWholeFile(fileName);
    pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
    TFileStream out(fileName, FileMode::Create);
    out.WriteBuffer(data_.data(), data_.size());
    out.Flush();
}

void TMemoryStream::LoadFromStream(TStream& source) {
    // Copies the whole source whatever its position was, and leaves it at its end.
    source.SetPosition(0);
    std::int64_t size = source.Size();
    data_.assign(static_cast<std::size_t>(size), 0);
    source.ReadBuffer(data_.data(), data_.size());
    pos_ = 0;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName) {
    TFileStream in(fileName, FileMode::OpenRead);
    std::int64_t size = in.Size();
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    // The size is taken once: a file that shrinks meanwhile throws EReadError, and bytes appended
    // later are not read.
    in.ReadBuffer(data.data(), data.size());
    return data;
}

}  // namespace suite
