#pragma once

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

namespace tavo {

// An output file of the run written through a C stream, which owns the stream and knows the
// file's name for its messages. Every failure of a write, the flush or the close ends in an
// OutputError naming the file and the system's reason: a write that fails marks the stream, and
// check() and close() look at the mark. The destructor closes without a check (the path of an
// error already on its way).
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { discard(); }
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens path with the mode of fopen; throws OutputError naming displayName when it cannot
    // (or the whole path and the file's role, when a role is given). Later messages name
    // displayName.
    static OutputFile open(const std::filesystem::path& path, const std::string& displayName,
                           const char* mode = "w", const char* role = nullptr);

    std::FILE* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }

    // Throws OutputError when a write has failed since the file was opened.
    void check() const;
    // Flushes and closes the file; throws OutputError when a write, the flush or the close
    // failed. Nothing happens when the file is not open.
    void close();
    // Closes the file without a check.
    void discard();

    // The checks of a C++ output stream: close() flushes and closes it and throws OutputError
    // naming displayName when a write, the flush or the close failed; check() looks at the
    // stream's state only.
    static void check(const std::ostream& stream, const std::string& displayName);
    template <typename FileStream>
    static void close(FileStream& stream, const std::string& displayName) {
        stream.flush();
        const bool written = static_cast<bool>(stream);
        const int reason = errno;
        stream.close();
        if (!written || stream.fail())
            fail(displayName, written ? errno : reason);
    }

    [[noreturn]] static void fail(const std::string& displayName, int reason);

private:
    std::FILE* file_ = nullptr;
    std::string name_;
};

} // namespace tavo
