#pragma once

#include "foundation/InputError.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tavo {

// The problems the readers found in the input files of a run, in the order they met them, each
// one message naming the file, the line and what was expected. A reader records a problem and
// goes on where the rest of its file can still be read; a season stops at the first problem.
class InputProblems {
public:
    void add(const std::string& message);

    // Runs read; an InputError it throws is recorded instead. Returns whether read went through.
    template <typename Read> bool attempt(Read&& read) {
        try {
            read();
            return true;
        } catch (const InputError& error) {
            add(error.what());
            return false;
        }
    }

    bool empty() const { return messages_.empty(); }
    std::size_t size() const { return messages_.size(); }
    const std::vector<std::string>& messages() const { return messages_; }

    // Throws the first problem as an InputError; does nothing when there is none.
    void throwFirst() const;

private:
    std::vector<std::string> messages_;
};

} // namespace tavo
