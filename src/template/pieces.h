// The pieces of a compiled template: what the compiler makes of the tags,
// and what the sizing and the renderer read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "expression.h"

// TAG: an operand written as it is (`reads` says which); EXPRESSION: a
// tag's whole-number operations.
enum PieceKind : std::uint8_t { TEXT, TAG, SECTION, EXPRESSION };

// What decides whether a section is written.
enum SectionTest : std::uint8_t {
    TEST_ANSWER,  // its answer: a count, a yes-no, picks
    TEST_FIRST,   // the first repetition of a section around it
    TEST_LAST,    // the last one
    TEST_CHOICE,  // a choice's name chosen (or among the picks)
};

struct TemplateChoiceTest {
    std::size_t answer;
    long long position;  // of the choice, from 1
    std::string name;
};

struct TemplatePiece {
    PieceKind kind = TEXT;
    SectionTest test = TEST_ANSWER;              // SECTION
    LetterCase letter_case = CASE_KEPT;          // TAG
    Operand::Kind reads = Operand::TEXT_ANSWER;  // TAG
    bool inverted = false;    // SECTION: {{^...}}, written when the answer is none or no
    bool repeats = false;     // SECTION: over a count or picks
    bool over_picks = false;  // SECTION: a repetition for each pick
    // cppcheck-suppress unusedStructMember
    std::string text;       // TEXT
    std::size_t index = 0;  // the answer (TAG, SECTION), the counter (a TAG that reads one),
                            // the expression (EXPRESSION) or the choice test (TEST_CHOICE)
    std::size_t body = 0;   // SECTION: its pieces, in bodies_
    // A TAG of a pick or a counter, TEST_FIRST and TEST_LAST: the depth of
    // the repetition it reads (how many sections stand around that section).
    std::size_t level = 0;
};

// So that the renderer's loop reads one line of cache for each piece.
static_assert(sizeof(TemplatePiece) <= 64, "a piece outgrew a line of cache");

// Whether a tag that reads `reads` writes an answer's value, or a pick's.
inline bool is_answer(Operand::Kind reads)
{
    return reads == Operand::TEXT_ANSWER || reads == Operand::WHOLE_ANSWER;
}

inline bool is_pick(Operand::Kind reads)
{
    return reads == Operand::PICK_VALUE || reads == Operand::PICK_NAME;
}
