#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavo {

// A file replaced in one step: the text is written under a temporary name beside it, flushed to
// the disk and renamed over it, so that readers see the old file or the whole new one, never a
// part. A path that exists and is not a regular file (a device, a pipe) is written in place.
class AtomicFile {
public:
    // Writes text as path; false with the system's reason in error (the file is then unchanged
    // and the temporary file removed).
    static bool write(const std::filesystem::path& path, std::string_view text, std::string& error);
    // The temporary name of path while it is written.
    static std::filesystem::path temporaryPath(const std::filesystem::path& path);
};

} // namespace tavo
