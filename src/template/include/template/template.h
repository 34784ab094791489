// A script template, the built-in generators' and those of generator files
// alike: Mustache's tags for answers, counters, sections (repeated over a
// count or over picks, written or not on a yes-no or a choice's name,
// inverted) and comments, and a closed set of pure operations inside a tag.
// Compiled once, then rendered straight into the script's stream, so that
// memory stays flat whatever the count, and sized ahead without writing it.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/content_size.h"
#include "template/script_out.h"

// What an answer is to a template: a value it writes, and what a section
// over it does.
enum AnswerUse {
    USE_VALUE,   // written only (a key, a number, a name)
    USE_COUNT,   // a section repeats for each of its repetitions
    USE_YES_NO,  // a section is written once when yes; written, it is true or false
    USE_CHOICE,  // written only: the chosen value
    USE_PICKS,   // several choices: a section repeats for each, {{value}} and {{name}} its own
};

// What arithmetic and a case change may take of an answer's value.
enum AnswerValue {
    VALUE_OTHER,  // neither (a decimal, a yes-no)
    VALUE_WHOLE,  // a whole number: + - * take it
    VALUE_TEXT,   // a text: | upper and | lower take it
};

// One of the choices picked for a USE_PICKS answer.
struct Pick {
    std::string value;
    std::string name;
};
using Picks = std::vector<std::vector<Pick>>;  // for each answer; empty for most

// The whole numbers a script may hold: a counter or a tag's value outside
// them is refused before a byte is written.
struct NumberRange {
    long long lowest = LLONG_MIN;
    long long highest = LLONG_MAX;
};

// What a template may name: the answers (by their position among the
// questions) and the counters, with their first values.
struct TemplateNames {
    // A section that an answer's every use must stand inside: over a yes-no
    // answer, written for yes (or, inverted, for no); or, where `choices`
    // lists some, over the name of one of them (positions from 1), as
    // {{#WEAPON.pistol}} is.
    struct Guard {
        std::size_t answer;
        bool yes;
        std::vector<long long> choices = {};
    };
    struct Answer {
        std::string name;
        AnswerUse use;
        // An answer that may have no value: its uses must stand inside all of
        // `inside`, or (not `usable`) there may be none; `unless` says when
        // it has a value, for the message.
        std::vector<Guard> inside = {};
        bool usable = true;
        std::string unless = {};
        std::string no_value = "it has no default";  // why it may have none, for the message
        AnswerValue value = VALUE_OTHER;
        // A choice's names, in order: {{#ANSWER.name}} stands over one.
        std::vector<std::string> choices = {};
        // {{ANSWER.name}} writes a name of the answer's own (a key's, the
        // choice chosen), given after every answer's value: see render().
        bool named = false;
        // A choice whose every value is a whole number: + - * take the one
        // chosen, given after every answer's number (see render()). Else
        // the name of a choice worth a text, for the message.
        bool whole_values = false;
        std::string text_choice = {};
        // A whole number never below 1 (its min is 1 or more): // and % may
        // divide by it.
        bool at_least_one = false;
    };
    struct Counter {
        std::string name;
        long long first;
    };
    std::vector<Answer> answers;
    std::vector<Counter> counters;
    NumberRange numbers = {};
};

// What is wrong with a template, and where: a byte offset into its text.
// `unsupported`: a part of Mustache the language leaves out, which
// `message` names ("a partial"), for the caller to say where it is not
// allowed.
struct TemplateError {
    std::size_t offset;
    std::string message;
    bool unsupported = false;
};

// A piece of a compiled template: text, a tag or a section.
struct TemplatePiece;
// A tag's operations, and their value for one rendering.
struct Expression;
struct Affine;
// A section over a choice's name: the choice's answer and the name.
struct TemplateChoiceTest;

// A compiled template. Sections nest, over counts, picks, yes-no answers
// and choices' names alike, to any depth, and render as mustache.js renders
// the template with the view: a count, a list of one object of counters per
// repetition; several picks, a list of their values and names; a yes-no
// answer, a boolean; every other answer, its value. A counter is the one of
// the innermost count section around it.
//
// A tag may compute as Jinja does: {{ MODEL | upper }}, {{ h * 2 + 4 }},
// {{ GUARDS.index + 1 }}; a repetition has its sections {{#N.first}} and
// {{#N.last}}, a choice one for each of its names, {{#WEAPON.pistol}}. A
// whole number a tag writes is, within a repetition, an affine function of
// the repetitions' indices, so that a script's size is still worked out in
// a few steps for each tag however often it repeats.
class ScriptTemplate {
public:
    // Compiles `text`; a tag that names nothing, a section left open or over
    // an answer that is not a count, picks or a yes-no, a counter outside every
    // count section, a partial, a block, a parent or a change of
    // delimiters, are errors.
    static std::optional<TemplateError> compile(const std::string& text, const TemplateNames& names,
                                                ScriptTemplate& compiled);
    // The same, with every problem found (at most ERRORS_TOLD, and one
    // more when there are more than that), in the
    // order of the text; none when it compiles.
    static constexpr std::size_t ERRORS_TOLD = 30;
    static std::vector<TemplateError>
    compile_all(const std::string& text, const TemplateNames& names, ScriptTemplate& compiled);

    // Writes the script. `values` holds each answer as the script shows it,
    // then the name of each named answer in their order, `numbers` each
    // answer's number, then the value chosen of each choice of whole values (a count's repetitions;
    // 1 or 0 for yes or no; how many were picked), `picks` the picks of each USE_PICKS answer.
    // Stops early once `out` takes no more.
    void render(ScriptOut& out, const std::vector<std::string>& values,
                const std::vector<long long>& numbers, const Picks& picks = {}) const;

    // The script's size for these answers, without writing it (at most
    // 2^64 - 1 bytes). Once it passes `most` bytes (what the target can
    // take), the working out stops: the size said is then past `most`, and
    // no more than the script's own.
    ContentSize size(const std::vector<std::string>& values, const std::vector<long long>& numbers,
                     const Picks& picks = {}, std::uint64_t most = UINT64_MAX) const;

    // Why a counter would pass the highest of the names' `numbers` with
    // these answers, or a tag's value go outside them, or nothing: such a
    // script is refused before a byte of it is written.
    std::optional<std::string> past_limit(const std::vector<long long>& numbers,
                                          const Picks& picks = {}) const;

    // What the compiling found that is not wrong but may not be meant (a
    // counter inside a repetition inside another), where.
    const std::vector<TemplateError>& warnings() const { return warnings_; }

    ScriptTemplate();
    ~ScriptTemplate();
    ScriptTemplate(const ScriptTemplate& other);
    ScriptTemplate& operator=(const ScriptTemplate& other);

private:
    using Piece = TemplatePiece;
    struct Part;
    struct Facts;
    static constexpr std::size_t NO_PICKS = SIZE_MAX;
    // A counter's value as last written, and its digits: its next value is
    // most often the same or one more, written without a division.
    struct CounterText {
        long long value = 0;
        std::size_t length = 0;  // none yet
        char digits[ScriptOut::DIGITS_ROOM] = {};
    };
    // What a rendering keeps: the answers and what they make of the tags
    // (the sizing's facts, which decide too whether a section is kept),
    // each answer's current pick, and the sections over picks rendered once.
    struct Rendering {
        const Facts& facts;
        const Picks& picks;
        std::vector<std::size_t> pick_at;
        std::vector<std::optional<std::string>> sections;  // by body
        std::vector<char> weighed;                         // by body: kept or found too large
        std::uint64_t kept_bytes = 0;                      // of all the sections kept
        std::vector<CounterText> counters = {};            // by counter
        std::vector<std::vector<Piece>> folded;            // the bodies fold() changed
        std::vector<const std::vector<Piece>*> bodies;     // as written: see fold()
    };
    // A body to write, how often, and the answer whose picks it repeats over.
    struct Start {
        std::size_t body;
        long long times;
        std::size_t picks_of;
    };
    void render_body(ScriptOut& out, Rendering& rendering, const Start& start, bool may_keep) const;

    // Whether a section over answer `piece.index` is written, and how often.
    long long times_written(const Piece& section, const std::vector<long long>& numbers) const;
    // Each choice test's outcome for these answers.
    std::vector<char> choice_holds(const std::vector<long long>& numbers, const Picks& picks) const;
    std::vector<Affine> tag_values(const std::vector<long long>& numbers) const;

    // Each body written, with the ranges of the repetitions around it, from
    // `start` down.
    template <typename Visit> void each_part(Part& part, const Facts& facts, Visit visit) const;
    Part part_at(std::size_t body) const;
    ContentSize size_from(Part& start, const Facts& facts, std::uint64_t most) const;
    // The bytes of `section` written `written` times, as size() says them.
    std::uint64_t section_size(const Piece& section, long long written, const Facts& facts,
                               std::uint64_t most) const;
    static const std::string& written_text(const Rendering& rendering, const Piece& piece);
    static void write_counter(ScriptOut& out, CounterText& text, long long value);
    static void change_counter(CounterText& text, long long value);
    void fold(Rendering& rendering) const;
    // Whether a section over picks is kept, rendered once, to be copied.
    bool keeps(Rendering& rendering, const Piece& section, long long written) const;

    std::vector<std::vector<Piece>> bodies_;  // bodies_[0]: the whole template
    std::vector<std::size_t> body_depth_;     // how many sections stand around each body
    std::size_t deepest_ = 0;                 // the most of them
    std::vector<char> reaches_out_;           // a body that reads a repetition around it
    std::vector<long long> first_values_;     // of the counters
    std::vector<std::string> counter_names_;
    std::vector<Expression> expressions_;
    std::vector<TemplateChoiceTest> choice_tests_;
    std::vector<TemplateError> warnings_;
    NumberRange numbers_;
};
