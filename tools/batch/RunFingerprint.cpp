/*
 * Lists the regular files directly in a directory, sorts them, hashes each one and joins their
 * names, sizes and hashes into one string. A failure while listing or while reading a file gives
 * an empty string, not a partial fingerprint that could be taken for a whole one.
 */
#include "batch/RunFingerprint.hpp"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tavo {

namespace {

constexpr std::size_t kChunk = 1 << 16; // bytes read at a time
constexpr std::uint64_t kPrime = 1099511628211ULL;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An FNV-1a style hash of the file's bytes; false when the file cannot be read to its end.
bool hashFile(const std::filesystem::path& path, std::uint64_t& hash, std::uint64_t& size) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    std::array<unsigned char, kChunk> buffer;
    hash = 14695981039346656037ULL;
    size = 0;
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        // Eight bytes a step (a season's outputs are megabytes), the last few one by one.
        std::size_t i = 0;
        // The chunk size is a multiple of 8, so the byte loop below has work only after a short
        // read. Words are taken in the machine's byte order, so hashes compare only between
        // machines that share it.
        for (; i + 8 <= got; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, buffer.data() + i, 8);
            hash = (hash ^ word) * kPrime;
            // Multiplication carries changes only towards the higher bits; the shift brings them
            // back down to the lower ones.
            hash ^= hash >> 29;
        }
        for (; i < got; ++i)
            hash = (hash ^ buffer[i]) * kPrime;
        size += got;
        // A short read means the end or an error, and ferror tells which. A file of exactly 65536
        // bytes takes a second read that gets 0 bytes.
        if (got < buffer.size())
            return std::ferror(file.get()) == 0;
    }
}

} // namespace

std::string RunFingerprint::of(const std::filesystem::path& runDirectory,
                               const std::vector<std::filesystem::path>& skipped) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(runDirectory, error), end; !error && it != end;
         it.increment(error)) {
        // Kept apart from error, so an entry whose type cannot be found is left out without ending
        // the listing.
        std::error_code kind;
        if (it->is_regular_file(kind))
            files.push_back(it->path());
    }
    if (error)
        return {};
    // Directory iteration has no specified order; without the sort, an unchanged directory could
    // give two different texts.
    std::sort(files.begin(), files.end());
    std::string text;
    for (const std::filesystem::path& file : files) {
        // equivalent compares the files themselves, not the spelling of their paths. When it fails
        // it returns false, so the file is then kept in the fingerprint.
        const bool skip = std::any_of(skipped.begin(), skipped.end(), [&](const auto& other) {
            std::error_code same;
            return std::filesystem::equivalent(file, other, same);
        });
        if (skip)
            continue;
        std::uint64_t hash = 0;
        std::uint64_t size = 0;
        if (!hashFile(file, hash, size))
            return {};
        char numbers[64];
        // A Run.dat of 10 bytes gives "Run.dat 10 ", 16 hex digits and "/", a character that
        // cannot occur in a file name and so marks the end of each entry.
        std::snprintf(numbers, sizeof numbers, " %" PRIu64 " %016" PRIx64 "/", size, hash);
        text += file.filename().string();
        text += numbers;
    }
    return text;
}

} // namespace tavo
