// What the compiler looks up as it reads a template: the names it may use,
// and the sections it is inside.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "template/template.h"
#include "tokenizer.h"

// The answer of a section that stands over none: one refused, or one over a
// first, a last or a choice's name.
constexpr std::size_t NO_ANSWER = SIZE_MAX;

// The names a template may use, each with its position, sorted once so that
// a tag is found in logarithmic time however many questions there are.
class NameIndex {
public:
    explicit NameIndex(const TemplateNames& names) : names_(names)
    {
        answers_.reserve(names.answers.size());
        for (std::size_t index = 0; index < names.answers.size(); ++index)
            answers_.emplace_back(names.answers[index].name, index);
        for (std::size_t index = 0; index < names.counters.size(); ++index)
            counters_.emplace_back(names.counters[index].name, index);
        // A named answer's name comes after every answer's value; so does a
        // choice's whole value after every answer's number.
        name_slots_ =
            slots_after(names, [](const TemplateNames::Answer& one) { return one.named; });
        value_slots_ =
            slots_after(names, [](const TemplateNames::Answer& one) { return one.whole_values; });
        std::sort(answers_.begin(), answers_.end());
        std::sort(counters_.begin(), counters_.end());
    }

    std::optional<std::size_t> answer(std::string_view name) const { return found(answers_, name); }
    std::optional<std::size_t> counter(std::string_view name) const
    {
        return found(counters_, name);
    }
    AnswerUse use(std::size_t answer) const { return names_.answers[answer].use; }
    const TemplateNames::Answer& of(std::size_t answer) const { return names_.answers[answer]; }
    const NumberRange& numbers() const { return names_.numbers; }
    // Where the name of `answer` stands among the values, or NO_ANSWER.
    std::size_t name_slot(std::size_t answer) const { return name_slots_[answer]; }
    // Where the whole value chosen of `answer` stands among the numbers, or NO_ANSWER.
    std::size_t value_slot(std::size_t answer) const { return value_slots_[answer]; }

private:
    using Index = std::vector<std::pair<std::string_view, std::size_t>>;

    // For each answer that `has` it, its place after every answer's own;
    // NO_ANSWER for the others.
    template <typename Has>
    static std::vector<std::size_t> slots_after(const TemplateNames& names, Has has)
    {
        std::vector<std::size_t> slots(names.answers.size());
        std::size_t slot = names.answers.size();
        std::transform(
            names.answers.begin(), names.answers.end(), slots.begin(),
            [&](const TemplateNames::Answer& one) { return has(one) ? slot++ : NO_ANSWER; });
        return slots;
    }
    static std::optional<std::size_t> found(const Index& index, std::string_view name)
    {
        auto entry = std::lower_bound(index.begin(), index.end(), name,
                                      [](const std::pair<std::string_view, std::size_t>& one,
                                         std::string_view other) { return one.first < other; });
        if (entry == index.end() || entry->first != name)
            return std::nullopt;
        return entry->second;
    }

    const TemplateNames& names_;
    Index answers_;
    Index counters_;
    std::vector<std::size_t> name_slots_;
    std::vector<std::size_t> value_slots_;
};

// A section the compiler is inside: its tag, and whether a repetition holds
// it (somewhere above or itself), so that a counter has a value.
struct OpenSection {
    // cppcheck reads none of them, as they are read through open.back().
    const Token* token;  // cppcheck-suppress unusedStructMember
    std::size_t body;    // cppcheck-suppress unusedStructMember
    bool counted;        // cppcheck-suppress unusedStructMember
    std::size_t answer;  // cppcheck-suppress unusedStructMember
    bool inverted;       // cppcheck-suppress unusedStructMember
    bool repeats;        // cppcheck-suppress unusedStructMember
    // Over a choice's name: its answer (or NO_ANSWER) and the choice's position.
    std::size_t choice_answer = SIZE_MAX;  // cppcheck-suppress unusedStructMember
    long long choice = 0;                  // cppcheck-suppress unusedStructMember
    // The outermost repetition a tag inside reads (its depth), or SIZE_MAX.
    std::size_t reached = SIZE_MAX;  // cppcheck-suppress unusedStructMember
};

// The depth of a repetition that is not there.
constexpr std::size_t NO_DEPTH = SIZE_MAX;

// The sections the compiler is inside, innermost last, with what a tag
// looks up of them found in one step however deep they nest: the
// repetitions, those over picks, those over each answer, and how many open
// sections stand over each answer and each choice's name.
class OpenSections {
public:
    OpenSections(const NameIndex& names, std::size_t answers)
        : names_(names), over_answer_(answers), yes_no_(answers, {0, 0}), any_(answers, 0)
    {
    }

    bool empty() const { return open_.empty(); }
    std::size_t size() const { return open_.size(); }
    const OpenSection& back() const { return open_.back(); }
    OpenSection& back() { return open_.back(); }
    const OpenSection& operator[](std::size_t at) const { return open_[at]; }

    void push(const OpenSection& section)
    {
        std::size_t at = open_.size();
        open_.push_back(section);
        if (section.answer != NO_ANSWER) {
            ++any_[section.answer];
            ++yes_no_[section.answer][section.inverted ? 1 : 0];
            if (section.repeats) {
                over_answer_[section.answer].push_back(at);
                repetitions_.push_back(at);
                if (names_.use(section.answer) == USE_PICKS)
                    picks_.push_back(at);
            }
        }
        if (section.choice_answer != NO_ANSWER && !section.inverted)
            ++choices_[{section.choice_answer, section.choice}];
    }

    // Takes the innermost away; whether something inside it read a
    // repetition around it.
    bool pop()
    {
        OpenSection section = open_.back();
        open_.pop_back();
        if (section.answer != NO_ANSWER) {
            --any_[section.answer];
            --yes_no_[section.answer][section.inverted ? 1 : 0];
            if (section.repeats) {
                over_answer_[section.answer].pop_back();
                repetitions_.pop_back();
                if (names_.use(section.answer) == USE_PICKS)
                    picks_.pop_back();
            }
        }
        if (section.choice_answer != NO_ANSWER && !section.inverted)
            --choices_[{section.choice_answer, section.choice}];
        if (!open_.empty())
            open_.back().reached = std::min(open_.back().reached, section.reached);
        return section.reached < open_.size();
    }

    // A tag in the innermost section reads the repetition at `depth`.
    void reach_out(std::size_t depth)
    {
        if (!open_.empty())
            open_.back().reached = std::min(open_.back().reached, depth);
    }

    // The depth of the innermost repetition, of the one around it, of the
    // innermost over picks, of the innermost over `answer`; or NO_DEPTH.
    std::size_t innermost_repetition() const { return top(repetitions_, 0); }
    std::size_t outer_repetition() const { return top(repetitions_, 1); }
    std::size_t innermost_picks() const { return top(picks_, 0); }
    std::size_t repetition_over(std::size_t answer) const { return top(over_answer_[answer], 0); }

    // Whether a section over `answer` is open (a section over picks may not
    // stand inside itself).
    bool over(std::size_t answer) const { return any_[answer] > 0; }

    // Whether an open section holds what `guard` says.
    bool holds(const TemplateNames::Guard& guard) const
    {
        if (guard.choices.empty())
            return yes_no_[guard.answer][guard.yes ? 0 : 1] > 0;
        return std::any_of(guard.choices.begin(), guard.choices.end(), [&](long long choice) {
            auto found = choices_.find({guard.answer, choice});
            return found != choices_.end() && found->second > 0;
        });
    }

private:
    static std::size_t top(const std::vector<std::size_t>& stack, std::size_t below)
    {
        return stack.size() > below ? stack[stack.size() - 1 - below] : NO_DEPTH;
    }

    const NameIndex& names_;
    std::vector<OpenSection> open_;
    std::vector<std::size_t> repetitions_;
    std::vector<std::size_t> picks_;
    std::vector<std::vector<std::size_t>> over_answer_;
    std::vector<std::array<int, 2>> yes_no_;  // by answer: the sections for yes, for no
    std::vector<int> any_;
    std::map<std::pair<std::size_t, long long>, int> choices_;
};

// Why the answer `name` may not stand where it does (outside the sections
// that give it a value), or nothing.
std::optional<TemplateError> unguarded(const NameIndex& names, std::string_view name,
                                       std::size_t offset, std::size_t answer,
                                       const OpenSections& open);
