/*
 * Replaces a file by way of a neighbour file and a rename, and writes directly into a path that
 * exists but is not a regular file. Both routes share one helper, which reports the first failure;
 * only the neighbour is synced to the disk, and it is removed when a step fails.
 */
#include "batch/AtomicFile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tavo {

namespace {

// Writes, flushes and closes; the reason of the first failure in error.
bool writeAll(const std::filesystem::path& path, std::string_view text, bool sync,
              std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
              std::fflush(file) == 0 && (!sync || fsync(fileno(file)) == 0);
    // Read before fclose, which may change errno.
    if (!ok)
        error = std::strerror(errno);
    // The stream is closed after a failure too, but its own error counts only if nothing failed
    // earlier.
    if (std::fclose(file) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    return ok;
}

} // namespace

std::filesystem::path AtomicFile::temporaryPath(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".partial";
    return temporary;
}

bool AtomicFile::write(const std::filesystem::path& path, std::string_view text,
                       std::string& error) {
    std::error_code status;
    if (std::filesystem::exists(path, status) && !std::filesystem::is_regular_file(path, status))
        return writeAll(path, text, false, error);
    const std::filesystem::path temporary = temporaryPath(path);
    if (!writeAll(temporary, text, true, error)) {
        std::remove(temporary.c_str());
        return false;
    }
    // Both names share a directory, so the rename does not cross file systems.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace tavo
