// A script template, the built-in generators' and those of generator files
// alike: Mustache's tags for answers, counters, repeated sections and
// comments, and nothing else. Compiled once, then rendered straight into the
// script's stream, so that memory stays flat whatever the count, and sized
// ahead without writing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "template/script_out.h"

// A script's size with line feeds for line ends, and its number of lines.
struct ScriptSize {
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
};

// The decimal digits of all the numbers from `first` to `last` (first >= 1).
std::uint64_t digits_from_to(std::uint64_t first, std::uint64_t last);

// What a template may name: the answers (by their position among the
// questions) and the counters, with their first values.
struct TemplateNames {
    struct Answer {
        std::string name;
        bool is_count;
    };
    struct Counter {
        std::string name;
        long long first;
    };
    std::vector<Answer> answers;
    std::vector<Counter> counters;
};

// What is wrong with a template, and where: a byte offset into its text.
struct TemplateError {
    std::size_t offset;
    std::string message;
};

class ScriptTemplate {
public:
    // Compiles `text`; a tag that names nothing, a section left open, any
    // tag but a variable, a section or a comment, are errors.
    static std::optional<TemplateError> compile(const std::string& text, const TemplateNames& names,
                                                ScriptTemplate& compiled);

    // Writes the script. `values` holds each answer as the script shows it,
    // `counts` each answer's number (the repetitions of a count).
    void render(ScriptOut& out, const std::vector<std::string>& values,
                const std::vector<long long>& counts) const;

    // The script's size for these answers, without writing it.
    ScriptSize size(const std::vector<std::string>& values,
                    const std::vector<long long>& counts) const;

    enum PieceKind { TEXT, ANSWER, COUNTER, SECTION };
    struct Piece {
        PieceKind kind = TEXT;
        std::string text;       // TEXT
        std::size_t index = 0;  // the answer (ANSWER, SECTION) or the counter (COUNTER)
        std::size_t body = 0;   // SECTION: its pieces, in sections_
    };

private:
    std::vector<Piece> pieces_;
    std::vector<std::vector<Piece>> sections_;  // the pieces of each repeated section
    std::vector<long long> first_values_;       // of the counters
};
