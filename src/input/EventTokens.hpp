#pragma once

#include "foundation/TokenReader.hpp"
#include "input/FieldReader.hpp"
#include "input/InputProblems.hpp"

#include <filesystem>
#include <optional>
#include <string>

// Readers of the fields shared by the four event files, each naming the field and the record
// ("spray record 2") when it is malformed.
namespace tavo::event_tokens {

// The record's date token as a day of year.
int readDate(TokenReader& input, const std::string& record);
// The character after the token's first apostrophe ('B' and 'B both give B).
char readCode(TokenReader& input, const char* field, const std::string& record);
// A number from low to high, in the file's unit.
double readNumber(TokenReader& input, const char* field, const std::string& record, double low,
                  double high);
// The record count of a file: 0 or more.
int readCount(TokenReader& input, const char* kind);
// "KIND record N".
std::string recordName(const char* kind, int record);
// The word of a token up to its first apostrophe after any leading ones: 'H', 'H and H all give
// H; empty when the token holds nothing but apostrophes.
std::string unquoted(const std::string& token);

// The notice of an event file that is not there: the season then has no events of the kind.
std::string missingFileNotice(const char* kind, const std::string& name);

// Whether the run has the event file: a blank name or a file that is not there means a season
// without events of its kind.
bool isPresent(const std::filesystem::path& path, const std::string& name);

// Reads an event file of a record count followed by that many records, each read by
// readRecord(input, "KIND record N"). A faulty record is reported and left out, and reading
// goes on at the next line; a faulty count ends the file.
template <class File, class ReadRecord>
File readCountedRecords(const std::filesystem::path& path, const std::string& name,
                        const char* kind, InputProblems& problems, ReadRecord readRecord) {
    File file;
    file.found = isPresent(path, name);
    std::optional<TokenReader> tokens;
    if (!file.found || !problems.attempt([&] { tokens.emplace(path, name); }))
        return file;
    TokenReader& input = *tokens;
    FieldReader field(input, problems);
    if (!field([&] { file.count = readCount(input, kind); }))
        return file;
    for (int n = 1; n <= file.count && !field.stopped(); ++n) {
        typename decltype(file.records)::value_type record;
        if (field([&] { record = readRecord(input, recordName(kind, n)); }))
            file.records.push_back(record);
        else
            input.restOfLine(); // the next record starts on the next line
    }
    return file;
}

} // namespace tavo::event_tokens
