#pragma once
// Our AVIFile: files and streams with the calls the AVI programs make. A file
// opened for reading is an AVI or a WAVE file (one audio stream); a file
// created for writing is an AVI file that is completed when the last
// reference to it goes (or AVIFileRelease of the last reference). Results are
// 0 for success or an AVIERR_* code. Handles are shared pointers: a stream
// keeps its file alive, and releasing a handle sets it to nil.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/video/AviDefs.h"
#include "platform/video/AviWriter.h"
#include "platform/video/RiffMedia.h"

namespace suite {

class AviFile;

// One stream of a file, or a stream that compresses into another.
class AviStream {
public:
    virtual ~AviStream() = default;
    virtual HRESULT Info(AviStreamInfo& info) const = 0;
    // The format in force at a position.
    virtual HRESULT ReadFormat(std::int64_t position, std::vector<std::uint8_t>& format) const = 0;
    virtual HRESULT SetFormat(std::int64_t position, const std::uint8_t* format, std::size_t size);
    // buffer nil: bytes and samples tell what a read of that many samples
    // would need.
    virtual HRESULT Read(std::int64_t start, std::int64_t samples, void* buffer, std::int64_t bufferSize,
                         std::int64_t* bytesRead, std::int64_t* samplesRead);
    virtual HRESULT Write(std::int64_t start, std::int64_t samples, const void* buffer, std::int64_t size,
                          std::uint32_t flags, std::int64_t* samplesWritten, std::int64_t* bytesWritten);
    virtual std::int64_t Start() const;
    virtual std::int64_t Length() const;
};

using PAVIFILE = std::shared_ptr<AviFile>;
using PAVISTREAM = std::shared_ptr<AviStream>;

class AviFile : public std::enable_shared_from_this<AviFile> {
public:
    static HRESULT Open(const std::string& fileName, std::uint32_t mode, PAVIFILE& file);
    ~AviFile();

    HRESULT Info(AviFileInfo& info) const;
    HRESULT GetStream(FourCC type, std::int32_t number, PAVISTREAM& stream);
    HRESULT CreateStream(const AviStreamInfo& info, PAVISTREAM& stream);
    // Completes a file being written; later writes fail.
    HRESULT Close();

    bool Writing() const { return writer_ != nullptr; }
    const MediaFile& Media() const { return media_; }
    AviWriter* Writer() { return writer_.get(); }
    // Reads bytes of the file being read.
    HRESULT ReadAt(std::int64_t offset, void* buffer, std::size_t size);
    // Limits the size of the file being written (see AviWriter).
    void SetSizeLimit(std::uint64_t bytes) {
        if (writer_) writer_->SetSizeLimit(bytes);
    }

private:
    AviFile() = default;
    std::unique_ptr<TFileStream> input_;
    MediaFile media_;
    std::unique_ptr<AviWriter> writer_;
};

// A stream of a file that is read.
class AviReadStream final : public AviStream {
public:
    AviReadStream(PAVIFILE file, std::size_t number) : file_(std::move(file)), number_(number) {}
    HRESULT Info(AviStreamInfo& info) const override;
    HRESULT ReadFormat(std::int64_t position, std::vector<std::uint8_t>& format) const override;
    HRESULT Read(std::int64_t start, std::int64_t samples, void* buffer, std::int64_t bufferSize,
                 std::int64_t* bytesRead, std::int64_t* samplesRead) override;
    std::int64_t Start() const override;
    std::int64_t Length() const override;

    const MediaStream& Media() const { return file_->Media().streams[number_]; }
    // The bytes of the chunk at a position (empty for an empty position).
    HRESULT ReadChunk(std::int64_t chunk, std::vector<std::uint8_t>& bytes);

private:
    PAVIFILE file_;
    std::size_t number_;
};

// A stream of a file that is written.
class AviWriteStream final : public AviStream {
public:
    AviWriteStream(PAVIFILE file, int number) : file_(std::move(file)), number_(number) {}
    HRESULT Info(AviStreamInfo& info) const override;
    HRESULT ReadFormat(std::int64_t position, std::vector<std::uint8_t>& format) const override;
    HRESULT SetFormat(std::int64_t position, const std::uint8_t* format, std::size_t size) override;
    HRESULT Write(std::int64_t start, std::int64_t samples, const void* buffer, std::int64_t size,
                  std::uint32_t flags, std::int64_t* samplesWritten, std::int64_t* bytesWritten) override;
    std::int64_t Start() const override;
    std::int64_t Length() const override;
    void SetHandler(FourCC handler, std::uint32_t quality) { file_->Writer()->SetHandler(number_, handler, quality); }

private:
    PAVIFILE file_;
    int number_;
};

// Why the last AVIFileOpen of a file to read failed on this thread: the
// system's reason ("No such file or directory", "Is a directory", "Is a
// FIFO"), kEndsInsideHeaders for a file cut short inside its headers, or
// empty (it opened, or its contents are not an AVI or WAVE file).
std::string LastAviOpenFailure();
inline constexpr const char* kEndsInsideHeaders = "the file ends inside its headers";

// The calls, with the shapes the programs use.
HRESULT AVIFileOpen(PAVIFILE& file, const std::string& fileName, std::uint32_t mode, const void* handler);
HRESULT AVIFileInfo(const PAVIFILE& file, AviFileInfo& info);
HRESULT AVIFileGetStream(const PAVIFILE& file, PAVISTREAM& stream, FourCC type, std::int32_t number);
HRESULT AVIFileCreateStream(const PAVIFILE& file, PAVISTREAM& stream, const AviStreamInfo& info);
// Drops the handle; the last reference to a file being written completes it,
// and its result is returned.
HRESULT AVIFileRelease(PAVIFILE& file);
void AVIStreamRelease(PAVISTREAM& stream);

HRESULT AVIStreamInfo(const PAVISTREAM& stream, AviStreamInfo& info);
// format nil: size is set to the bytes needed. Otherwise at most size bytes
// are copied and size is set to the format's full size.
HRESULT AVIStreamReadFormat(const PAVISTREAM& stream, std::int32_t position, void* format, std::int32_t& size);
HRESULT AVIStreamSetFormat(const PAVISTREAM& stream, std::int32_t position, const void* format, std::int32_t size);
HRESULT AVIStreamRead(const PAVISTREAM& stream, std::int32_t start, std::int32_t samples, void* buffer,
                      std::int32_t bufferSize, std::int32_t* bytesRead, std::int32_t* samplesRead);
HRESULT AVIStreamWrite(const PAVISTREAM& stream, std::int32_t start, std::int32_t samples, const void* buffer,
                       std::int32_t size, std::uint32_t flags, std::int32_t* samplesWritten,
                       std::int32_t* bytesWritten);
std::int32_t AVIStreamStart(const PAVISTREAM& stream);
std::int32_t AVIStreamLength(const PAVISTREAM& stream);

}  // namespace suite
