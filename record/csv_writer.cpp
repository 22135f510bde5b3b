#include "csv_writer.h"

#include "csv_format.h"
#include "open_file.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace veltar::record {

namespace {

std::string Reason(const std::filesystem::path &path, const char *what, int error)
{
    return path.string() + ": " + what + ": " + std::strerror(error);
}

// Asks the system to put what was written on the disk.
void SyncToDisk(std::FILE *file)
{
#ifdef _WIN32
    _commit(_fileno(file));
#else
    ::fsync(fileno(file));
#endif
}

// What an existing file holds, for appending: whether it has any bytes,
// whether its first line is the header, whether its last byte is a line end.
struct ExistingContent
{
    bool empty = true;
    bool headerFirst = false;
    bool headerWithoutConfig = false; // a file written before the config column
    bool endsWithNewline = true;
};

ExistingContent Inspect(std::FILE *file)
{
    ExistingContent content;
    std::rewind(file);
    std::string first(CsvHeader.size() + 2, '\0');
    const std::size_t read = std::fread(first.data(), 1, first.size(), file);
    first.resize(read);
    content.empty = read == 0;
    if (content.empty)
        return content;
    // The header, then a line end (LF or CRLF) or nothing more.
    const std::string_view text(first);
    const auto isHeader = [text](std::string_view header) {
        if (!text.starts_with(header))
            return false;
        const std::string_view rest = text.substr(header.size());
        return rest.empty() || rest.starts_with('\n') || rest.starts_with("\r\n");
    };
    content.headerFirst = isHeader(CsvHeader);
    content.headerWithoutConfig = isHeader(CsvHeaderWithoutConfig);
    if (std::fseek(file, -1, SEEK_END) == 0) {
        const int last = std::fgetc(file);
        content.endsWithNewline = last == '\n';
    }
    return content;
}

// What a newly opened file needs before its first row: the header, nothing
// when appending to rows, or a line end after a cut-off last line. Refuses
// to append to a file whose first line is not this header.
Result<std::string> StartText(
    const std::filesystem::path &path, std::FILE *file, ExistingFile existing)
{
    const std::string header = std::string(CsvHeader) + '\n';
    if (existing != ExistingFile::Append)
        return header;
    const ExistingContent content = Inspect(file);
    // Rows with the config column under the older header would not read back.
    if (content.headerWithoutConfig)
        return Fail(path.string() + ": " + std::string(OlderHeaderReason));
    if (content.empty)
        return header;
    if (!content.headerFirst)
        return Fail(path.string()
            + ": not a recording (its first line is not the header); "
              "nothing appended");
    return std::string(content.endsWithNewline ? "" : "\n");
}

} // namespace

// Puts a file's written rows on the disk on a thread of its own: each
// request is served as soon as the last sync ends, and requests that come
// while one runs are served together by the next.
class DiskSyncer
{
public:
    explicit DiskSyncer(std::FILE *file)
        : file_(file)
        , thread_([this] { Serve(); })
    { }
    ~DiskSyncer()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    DiskSyncer(const DiskSyncer &) = delete;
    DiskSyncer &operator=(const DiskSyncer &) = delete;

    void Request()
    {
        {
            const std::lock_guard lock(mutex_);
            pending_ = true;
        }
        wake_.notify_one();
    }

private:
    void Serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_ || stop_; });
            if (!pending_ && stop_)
                return;
            pending_ = false;
            lock.unlock();
            SyncToDisk(file_);
            lock.lock();
        }
    }

    std::FILE *file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stop_ = false;
    std::thread thread_;
};

Result<std::unique_ptr<CsvWriter>> CsvWriter::OpenFile(
    const std::filesystem::path &path, ExistingFile existing)
{
    std::error_code code;
    const bool exists = std::filesystem::exists(path, code);
    if (exists && std::filesystem::is_directory(path, code))
        return Fail(path.string() + ": is a folder");
    const char *mode = "wbx"; // create only, never over an existing file
    if (existing == ExistingFile::Append)
        mode = "a+b";
    else if (existing == ExistingFile::Replace)
        mode = "wb";
    errno = 0;
    std::FILE *file = veltar::OpenFile(path, mode);
    if (file == nullptr) {
        const int cause = errno;
        if (existing == ExistingFile::Refuse && cause == EEXIST)
            return Fail(path.string() + ": " + std::string(FileExistsReason));
        return Fail(Reason(path, "cannot open", cause));
    }
    std::unique_ptr<CsvWriter> writer(new CsvWriter());
    writer->file_ = file;
    writer->syncer_ = std::make_unique<DiskSyncer>(file);
    Result<std::string> start = StartText(path, file, existing);
    if (!start)
        return std::move(start).TakeError();
    if (!start->empty() && !writer->WriteText(*start))
        return Fail(Reason(path, "cannot write", errno));
    return writer;
}

std::unique_ptr<CsvWriter> CsvWriter::ToStream(std::ostream &out)
{
    std::unique_ptr<CsvWriter> writer(new CsvWriter());
    writer->stream_ = &out;
    std::string header(CsvHeader);
    header += '\n';
    writer->WriteText(header);
    return writer;
}

CsvWriter::~CsvWriter()
{
    Close();
}

bool CsvWriter::Write(const TickRow &row)
{
    if (failed_)
        return false;
    return Write(row, CsvLine(row));
}

bool CsvWriter::Write(const TickRow & /*row*/, std::string_view line)
{
    if (!WriteText(line))
        return false;
    ++rows_;
    return true;
}

bool CsvWriter::WriteText(std::string_view text)
{
    if (failed_)
        return false;
    if (file_ != nullptr) {
        // One write of the whole line, straight to the system, then to the disk.
        const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size()
            && std::fflush(file_) == 0;
        if (written)
            syncer_->Request();
        failed_ = !written;
    } else if (stream_ != nullptr) {
        stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
        stream_->flush();
        failed_ = !stream_->good();
    }
    return !failed_;
}

bool CsvWriter::Close()
{
    if (file_ != nullptr) {
        syncer_.reset(); // its last sync done
        SyncToDisk(file_);
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        failed_ = failed_ || !closed;
    }
    stream_ = nullptr;
    return !failed_;
}

} // namespace veltar::record
