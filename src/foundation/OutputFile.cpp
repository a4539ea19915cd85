/*
 * Holds one C stream from fopen to fclose and turns its failures into OutputError. Callers write
 * straight to the stream, so a failed write surfaces only when check() or close() looks for it.
 * Code that must know whether its output arrived has to call close() before the object is
 * destroyed or assigned over, since discard() ignores errors.
 */
#include "foundation/OutputFile.hpp"

#include "foundation/OutputError.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

namespace tavo {

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // The stream held so far is closed unchecked. Without the test above, a self-assignment
        // would close the very stream it should keep.
        discard();
        file_ = std::exchange(other.file_, nullptr);
        name_ = std::move(other.name_);
    }
    return *this;
}

OutputFile OutputFile::open(const std::filesystem::path& path, const std::string& displayName,
                            const char* mode, const char* role) {
    OutputFile file;
    file.name_ = displayName;
    file.file_ = std::fopen(path.string().c_str(), mode);
    if (file.file_ == nullptr && role != nullptr)
        throw OutputError(path.string() + ": cannot be opened for writing (" + role + ": " +
                          std::strerror(errno) + ")");
    if (file.file_ == nullptr)
        throw OutputError(displayName + ": cannot be created (" + std::strerror(errno) + ")");
    return file;
}

void OutputFile::check() const {
    if (file_ != nullptr && std::ferror(file_) != 0) {
        // The stream keeps what it could not write: a second flush gives the reason afresh.
        const int earlier = errno;
        fail(name_, std::fflush(file_) != 0 ? errno : earlier);
    }
}

void OutputFile::close() {
    if (file_ == nullptr)
        return;
    // The member is emptied before anything can throw, so the destructor does not close the stream
    // a second time.
    std::FILE* file = std::exchange(file_, nullptr);
    bool failed = std::ferror(file) != 0;
    int reason = errno;
    if (std::fflush(file) != 0) {
        failed = true;
        reason = errno;
    }
    // fclose stands first in the condition so that it runs even after a failure; its own reason
    // counts only when nothing failed before.
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        reason = errno;
    }
    if (failed)
        fail(name_, reason);
}

void OutputFile::discard() {
    if (file_ != nullptr)
        std::fclose(std::exchange(file_, nullptr));
}

void OutputFile::check(const std::ostream& stream, const std::string& displayName) {
    if (!stream)
        fail(displayName, errno);
}

void OutputFile::fail(const std::string& displayName, int reason) {
    throw OutputError(displayName + ": cannot be written (" +
                      (reason != 0 ? std::strerror(reason) : "a write failed") + ")");
}

} // namespace tavo
