#pragma once

#include "foundation/InputError.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tavo::fuzz {

// A copy of the example season in a temporary run directory, made once per fuzzing process and
// removed at its exit. A target writes each input over one of its files and reads it back.
class ExampleRun {
public:
    static ExampleRun& instance() {
        static ExampleRun run;
        return run;
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

    // Writes the fuzzing input as the run directory's file name, in place of the example's.
    std::filesystem::path write(const std::string& name, const std::uint8_t* data,
                                std::size_t size) const {
        const std::filesystem::path target = file(name);
        std::ofstream(target, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return target;
    }

    // Puts the example's own file back.
    void restore(const std::string& name) const {
        std::filesystem::copy_file(std::filesystem::path(TAVO_EXAMPLE_DIR) / name, file(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }

private:
    ExampleRun() {
        // Memory-backed where the system has it: every execution writes a file.
        const std::filesystem::path shm("/dev/shm");
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0
                ? shm
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tavo-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
        for (const auto& entry : std::filesystem::directory_iterator(TAVO_EXAMPLE_DIR))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), path_ / entry.path().filename());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(instance().path_, ignored);
        });
    }

    std::filesystem::path path_;
};

// Runs a reader on one input: accepting it or throwing InputError are the two sound outcomes.
// Any other exception escapes and libFuzzer reports it, as it reports crashes and sanitizer
// findings.
template <class Read> int acceptOrReject(Read&& read) {
    try {
        read();
    } catch (const InputError&) {
    }
    return 0;
}

} // namespace tavo::fuzz
