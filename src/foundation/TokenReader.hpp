#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The range text of the input errors: "from LOW to HIGH", the numbers in six significant digits.
std::string rangeText(double low, double high);

// Whole-token number parsing: nullopt unless the entire token is one number.
std::optional<int> parseInt(std::string_view token);
std::optional<double> parseDouble(std::string_view token);

// Reads a whole input file and hands out its whitespace-separated tokens, keeping track of the
// line each came from so that errors can name it. Line breaks carry no other meaning.
class TokenReader {
public:
    // Throws InputError naming displayName when the file cannot be opened.
    TokenReader(const std::filesystem::path& path, std::string displayName);

    // True when only whitespace is left.
    bool atEnd();
    // The same, without moving on to the next token (the current line stays the current one).
    bool nothingLeft() const;

    // The next token; throws InputError "FILE, line N: expected EXPECTED" when none is left.
    std::string next(const char* expected);
    int nextInt(const char* expected);
    double nextDouble(const char* expected);
    // A number from low to high (both included); throws InputError "FILE, line N: expected
    // EXPECTED from LOW to HIGH, found \"TOKEN\"" for any other.
    double nextDouble(const char* expected, double low, double high);

    // The rest of the current line, without its line break (for line-oriented formats).
    std::string restOfLine();

    int line() const { return line_; }
    const std::string& displayName() const { return displayName_; }

    [[noreturn]] void fail(const std::string& expected) const;

private:
    void skipWhitespace();

    std::string text_;
    std::string displayName_;
    std::size_t position_ = 0;
    int line_ = 1;
};

} // namespace tavo
