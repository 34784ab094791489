// The kept answers' file: what a run writes of each kind of answer, and what
// a later run reads back as the answers it would be typed as.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "generator_reading.h"
#include "generators/answer_kinds.h"
#include "kept/kept_answers.h"

namespace {

// One question of each kind, with choice in both its single and its multiple form. Their order
// matters: the tests reach them by place, from KEY at 0 to P at 5. W is asked only when ARMOUR is
// yes, and Sniper has a capital so that a test can type it in another case.
const char* const GENERATOR = R"(name = "armed"
title = "t"
summary = "s"
template = "{{KEY}}{{M}}{{N}}{{#ARMOUR}}{{W}}{{/ARMOUR}}{{#P}}{{value}}{{/P}}"
[[question]]
answer = "KEY"
kind = "key"
text = "k"
[[question]]
answer = "M"
kind = "name"
text = "m"
[[question]]
answer = "N"
kind = "number"
text = "n"
[[question]]
answer = "ARMOUR"
kind = "yes-no"
text = "a"
[[question]]
answer = "W"
kind = "choice"
text = "w"
when = { ARMOUR = true }
choices = [{ name = "pistol", value = 22 }, { name = "Sniper", value = 34 }]
[[question]]
answer = "P"
kind = "choice"
multiple = true
text = "p"
choices = [{ name = "a", value = 1 }, { name = "b", value = 2 }]
)";

std::unique_ptr<Generator> armed()
{
    std::unique_ptr<Generator> generator;
    // The reader returns a problem or nothing, so false here means that the text was read and the
    // generator filled in.
    EXPECT_FALSE(read_generator_text(GENERATOR, "armed.toml", {}, generator));
    return generator;
}

// The kept text for answers given as `texts`, one to each question.
std::string kept_for(const Generator& generator, const std::vector<std::string>& texts)
{
    Answers answers(generator);
    for (std::size_t index = 0; index < texts.size(); ++index) {
        // An empty text stands for a question left unanswered: check_answer is not called and the
        // answer at that place stays as Answers made it.
        if (!texts[index].empty()) {
            EXPECT_FALSE(check_answer(generator.questions[index], texts[index], answers.at(index)))
                << texts[index];
        }
    }
    std::string text = kept_answers_text(generator, answers);
    // Drops the heading, so that callers compare only the answers. The 10 is the length of
    // "defaults." and its line end, so new last words for the heading need a change here too.
    return text.substr(text.find("defaults.\n") + 10);
}

TEST(KeptAnswers, EachKindIsKeptAsGiven)
{
    std::unique_ptr<Generator> generator = armed();
    // The typed text is turned into a TOML value of the question's kind: y becomes true, -7 goes
    // without quotes, sniper takes the generator's spelling, and b,a becomes a list in the order
    // typed.
    EXPECT_EQ(kept_for(*generator, {"f5", "BOX", "-7", "y", "sniper", "b,a"}),
              "KEY = \"f5\"\nM = \"BOX\"\nN = -7\nARMOUR = true\nW = \"Sniper\"\n"
              "P = [\"b\", \"a\"]\n");
    // A key given by its id stays a number; a question not asked is not kept.
    EXPECT_EQ(kept_for(*generator, {"116", "BOX", "3", "no", "", ""}),
              "KEY = 116\nM = \"BOX\"\nN = 3\nARMOUR = false\nP = []\n");
}

TEST(KeptAnswers, ReadBackAsTheyWouldBeTyped)
{
    KeptAnswers kept;
    // Line ends as Windows writes them read the same.
    ASSERT_FALSE(parse_kept_answers("# c\r\nKEY = \"f5\"\r\nN = -7\r\nARMOUR = true\r\n"
                                    "P = [\"b\", \"a\"]\r\nGONE = \"x\"\r\n",
                                    kept));
    // TOML beyond what the program writes reads the same.
    KeptAnswers other;
    // The same five answers in other TOML spellings: literal strings, a quoted key and a comment
    // after a value. GONE is no question of the generator, but the parser is given no generator,
    // so it is read and counted like the rest.
    ASSERT_FALSE(parse_kept_answers("KEY = 'f5'  # a key\nN = -7\n\"ARMOUR\" = true\n"
                                    "P = ['b', \"a\"]\nGONE = \"x\"\n",
                                    other));
    ASSERT_EQ(other.answers.size(), 5u);
    // Equal counts on both sides, checked around this loop, rule out an answer that only one of
    // the two texts gave.
    for (const KeptAnswer& answer : other.answers)
        EXPECT_EQ(*kept_text(kept, answer.name), answer.text) << answer.name;
    ASSERT_EQ(kept.answers.size(), 5u);
    EXPECT_EQ(*kept_text(kept, "KEY"), "f5");
    EXPECT_EQ(*kept_text(kept, "N"), "-7");
    // A kept true comes back as the word yes, and a list as its names joined by commas, since
    // these are the forms in which an answer is typed.
    EXPECT_EQ(*kept_text(kept, "ARMOUR"), "yes");
    EXPECT_EQ(*kept_text(kept, "P"), "b,a");
    // A name the file does not hold gives a null pointer, which tells it from an answer kept as
    // empty text.
    EXPECT_EQ(kept_text(kept, "M"), nullptr);
    // What the file keeps, written and read again, is what was given.
    std::unique_ptr<Generator> generator = armed();
    Answers answers(*generator);
    // These are already in the form that reading gives back. With y or sniper the last loop would
    // fail, because yes and Sniper would return.
    const std::vector<std::string> given = {"f5", "BOX", "-7", "yes", "Sniper", "b,a"};
    for (std::size_t index = 0; index < given.size(); ++index)
        check_answer(generator->questions[index], given[index], answers.at(index));
    // The whole text goes back in, heading included, so this also shows that the parser passes
    // over the heading.
    ASSERT_FALSE(parse_kept_answers(kept_answers_text(*generator, answers), kept));
    for (std::size_t index = 0; index < given.size(); ++index)
        EXPECT_EQ(*kept_text(kept, generator->questions[index].answer), given[index]);
}

TEST(KeptAnswers, OneReaderForEveryValue)
{
    // Read as TOML reads them, whatever wrote them: +2 is 2, -0 is 0.
    KeptAnswers kept;
    // No question is consulted here, so a number under M is read although M asks for a name;
    // whether a value fits is a separate step.
    ASSERT_FALSE(parse_kept_answers("N = +2\nM = -0\n", kept));
    EXPECT_EQ(*kept_text(kept, "N"), "2");
    EXPECT_EQ(*kept_text(kept, "M"), "0");
}

TEST(KeptAnswers, AValueOfAnotherTypeThanKeptForItsQuestionDoesNotFit)
{
    std::unique_ptr<Generator> generator = armed();
    // (the kept file, the question by its place, whether it fits)
    const std::tuple<const char*, std::size_t, bool> cases[] = {
        {"KEY = 116", 0, true},
        {"KEY = \"f5\"", 0, true},
        {"KEY = true", 0, false},
        {"M = \"BOX\"", 1, true},
        {"M = [\"A\", \"B\"]", 1, false},
        {"M = true", 1, false},
        {"M = 123", 1, false},
        {"M = -0", 1, false},
        {"N = 3", 2, true},
        {"N = \"3\"", 2, false},
        {"ARMOUR = false", 3, true},
        {"ARMOUR = \"yes\"", 3, false},
        {"W = \"pistol\"", 4, true},
        {"W = [\"pistol\"]", 4, false},
        {"P = [\"a\", \"b\"]", 5, true},
        {"P = []", 5, true},
        {"P = \"a\"", 5, false},
        {"P = [\"a,b\"]", 5, false},
    };
    for (const auto& [text, question, fits] : cases) {
        SCOPED_TRACE(text);
        KeptAnswers kept;
        // Each text must parse by itself, so that a refusal can come only from kept_misfit, which
        // holds the value against its question.
        ASSERT_FALSE(parse_kept_answers(text, kept));
        const KeptAnswer* answer = kept_answer(kept, generator->questions[question].answer);
        ASSERT_NE(answer, nullptr);
        // kept_misfit gives something when the value does not fit, hence the negation.
        EXPECT_EQ(!kept_misfit(generator->questions[question], *answer), fits);
    }
}

TEST(KeptAnswers, AFileThatIsWrongSaysWhy)
{
    const std::pair<const char*, const char*> cases[] = {
        {"KEY = ", "is not TOML"},
        {"KEY = \"\\u001b\"", "KEY '^[' holds a control character"},
        {"\"K\\u0007\" = 1", "has an answer's name that holds a control character"},
        {"KEY = 1.5", "KEY is not a value an answer has"},
        {"KEY = { a = 1 }", "KEY is not a value an answer has"},
        {"P = [1, 2]", "P is not a list of choices"},
        {"KEY = \"a\x1b[2Jb\"", "holds a control character"},
        {"KEY = 66\nKEY = 67\n", "is not TOML"},
        {"KEY = 66 67\n", "is not TOML"},
        {"KEY = \"f5\" x", "is not TOML"},
    };
    for (const auto& [text, said] : cases) {
        SCOPED_TRACE(text);
        KeptAnswers kept;
        std::optional<std::string> problem = parse_kept_answers(text, kept);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(said), std::string::npos) << *problem;
    }
}

}  // namespace
