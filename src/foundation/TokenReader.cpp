/*
 * Loads a whole file into memory and cuts it into tokens by moving one position through the text.
 * The typed readers take a token from next(), parse it strictly and end in fail() when it does not
 * fit. Only skipWhitespace() raises the line number, and a token holds no line break, so a message
 * about a token names the line it stands on.
 */
#include "foundation/TokenReader.hpp"

#include "foundation/InputError.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavo {

std::optional<int> parseInt(std::string_view token) {
    // from_chars takes a minus sign but no plus, so a leading plus is dropped here: "+5" gives 5.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Parsing must end exactly at the token's end: "12x" stops after 12 and gives nullopt, as does
    // a number too large for an int.
    if (token.empty() || error != std::errc() || end != token.data() + token.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view token) {
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars also reads "inf" and "nan", which the finite test turns away.
    if (token.empty() || error != std::errc() || end != token.data() + token.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

TokenReader::TokenReader(const std::filesystem::path& path, std::string displayName)
    : displayName_(std::move(displayName)) {
    // Binary mode keeps carriage returns in the text; they count as whitespace between tokens, and
    // restOfLine() strips one before the line break.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throwInputError(displayName_, 0, "cannot open the file");
    std::ostringstream contents;
    contents << in.rdbuf();
    text_ = contents.str();
}

void TokenReader::skipWhitespace() {
    while (position_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[position_]))) {
        if (text_[position_] == '\n')
            ++line_;
        ++position_;
    }
}

bool TokenReader::atEnd() {
    skipWhitespace();
    return position_ >= text_.size();
}

bool TokenReader::nothingLeft() const {
    for (std::size_t at = position_; at < text_.size(); ++at)
        if (!std::isspace(static_cast<unsigned char>(text_[at])))
            return false;
    return true;
}

std::string TokenReader::next(const char* expected) {
    // atEnd() also moves to the token's first character, so start below never points at
    // whitespace.
    if (atEnd())
        fail(std::string("expected ") + expected + ", found the end of the file");
    const std::size_t start = position_;
    while (position_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[position_])))
        ++position_;
    return text_.substr(start, position_ - start);
}

int TokenReader::nextInt(const char* expected) {
    const std::string token = next(expected);
    const std::optional<int> value = parseInt(token);
    if (!value)
        fail(std::string("expected ") + expected + " (a whole number), found \"" + token + "\"");
    return *value;
}

double TokenReader::nextDouble(const char* expected) {
    const std::string token = next(expected);
    const std::optional<double> value = parseDouble(token);
    if (!value)
        fail(std::string("expected ") + expected + " (a number), found \"" + token + "\"");
    return *value;
}

double TokenReader::nextDouble(const char* expected, double low, double high) {
    const std::string token = next(expected);
    const std::optional<double> value = parseDouble(token);
    if (!value)
        fail(std::string("expected ") + expected + " (a number), found \"" + token + "\"");
    // With limits 0 and 90, the tokens "0" and "90" pass, while "91" fails with "from 0 to 90" in
    // the message.
    if (!(*value >= low && *value <= high))
        fail(std::string("expected ") + expected + " " + rangeText(low, high) + ", found \"" +
             token + "\"");
    return *value;
}

std::string rangeText(double low, double high) {
    char text[64];
    std::snprintf(text, sizeof text, "from %g to %g", low, high);
    return text;
}

std::string TokenReader::restOfLine() {
    const std::size_t end = text_.find('\n', position_);
    std::string rest =
        text_.substr(position_, end == std::string::npos ? std::string::npos : end - position_);
    // The position stays on the line break, so that skipWhitespace() counts it later. A second
    // call before atEnd() or a token read therefore returns an empty string.
    position_ = end == std::string::npos ? text_.size() : end;
    if (!rest.empty() && rest.back() == '\r')
        rest.pop_back();
    return rest;
}

void TokenReader::fail(const std::string& expected) const {
    throwInputError(displayName_, line_, expected);
}

} // namespace tavo
