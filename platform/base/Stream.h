#pragma once
// Byte streams over a file or over memory, with little-endian field access.
// ReadBuffer/WriteBuffer move exactly the bytes asked for or throw: a short
// read is an error (EReadError), never stale data.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/InputFile.h"
#include "platform/base/Real48.h"

namespace suite {

enum class SeekOrigin { Begin, Current, End };

class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Moves up to count bytes; returns how many were moved.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    // Returns the new position.
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::int64_t Size() = 0;

    std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(std::int64_t pos) { Seek(pos, SeekOrigin::Begin); }
    std::int64_t Remaining() { return Size() - Position(); }

    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);

    std::uint8_t ReadU8();
    std::int8_t ReadI8();
    std::uint16_t ReadU16();
    std::int16_t ReadI16();
    std::uint32_t ReadU32();
    std::int32_t ReadI32();
    std::uint64_t ReadU64();
    double ReadF64();
    double ReadReal48();
    std::vector<std::uint8_t> ReadBytes(std::size_t count);

    void WriteU8(std::uint8_t v);
    void WriteI8(std::int8_t v) { WriteU8(static_cast<std::uint8_t>(v)); }
    void WriteU16(std::uint16_t v);
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteU32(std::uint32_t v);
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteU64(std::uint64_t v);
    void WriteF64(double v);
    void WriteReal48(double v);
    void WriteBytes(const std::vector<std::uint8_t>& bytes) { WriteBuffer(bytes.data(), bytes.size()); }
};

enum class FileMode {
    OpenRead,       // existing file, read only
    OpenWrite,      // existing file, write only, not truncated
    OpenReadWrite,  // existing file, read and write
    Create,         // created or truncated, read and write
};

// A stream over a file, closed when the object goes.
class TFileStream final : public TStream {
public:
    // Throws EFOpenError ("Cannot open file <name> (<reason>)") or
    // EFCreateError ("Cannot create file <name> (<reason>)"), the name
    // escaped as EscapedFileName does. OpenRead opens only a regular file,
    // without waiting (InputFile): a FIFO, device, socket or folder is
    // refused at once.
    TFileStream(const std::string& fileName, FileMode mode);
    // Reads the file opened as input (which must be open).
    TFileStream(const std::string& fileName, InputFile&& input);
    ~TFileStream() override;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override;
    const std::string& FileName() const { return fileName_; }
    // Flushes buffered writes to the file; throws EWriteError on failure.
    void Flush();

private:
    std::string fileName_;
    bool readOnly_ = false;
    std::FILE* file_ = nullptr;
};

// A stream over a growable block of memory.
class TMemoryStream final : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

    void SetSize(std::size_t size) { data_.resize(size); if (pos_ > data_.size()) pos_ = data_.size(); }
    void Clear() { data_.clear(); pos_ = 0; }
    std::uint8_t* Memory() { return data_.data(); }
    const std::uint8_t* Memory() const { return data_.data(); }
    const std::vector<std::uint8_t>& Bytes() const { return data_; }
    std::vector<std::uint8_t>& Bytes() { return data_; }

    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;
    void LoadFromStream(TStream& source);

private:
    std::vector<std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// Reads a whole file into memory; throws EFOpenError or EReadError.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName);

}  // namespace suite
