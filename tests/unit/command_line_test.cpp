// What each command line asks for, or why it is refused.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "command_line.h"
#include "help_texts.h"

namespace {

// The model name a command's answers hold.
std::string model_of(const Command& command)
{
    // The result of question_answering and the command's answers are both dereferenced unchecked,
    // so call this only for a command that has answers and whose generator asks for MODEL; weapon
    // does not.
    return command.answers->at(*question_answering(*command.generator, "MODEL")).name;
}

using Words = std::vector<std::string>;

// An empty numbers list also states that the command must carry no answers, as for a dialogue or a
// generator's help. A null model skips the check of the name.
struct Asked {
    Words arguments;
    Action action;
    std::string output;
    const char* generator;        // nullptr for none
    std::vector<int> numbers;     // the checked numbers, in question order (0 for a name)
    const char* model = nullptr;  // the MODEL answer, where it is checked
};

// The brackets keep empty words and stray blanks visible in a failure: {"-o", ""} becomes [-o][]
// and {"weapon", "66", " 2"} becomes [weapon][66][ 2].
std::string describe(const Words& words)
{
    std::string text;
    for (const std::string& word : words)
        text += "[" + word + "]";
    return text;
}

// Named answers claim their questions wherever they stand on the line, and the remaining words
// fill the free questions in order. So a word's place is settled only once the whole line is
// known: in {"weapon", "66", "KEY=67"} the 66 comes first, yet KEY is taken by name and 66 goes to
// WEAPON, giving {67, 66}.
TEST(CommandLine, WhatEachAsksFor)
{
    // Traced for {"actor", "DELETE-KEY=-9", "66", "A=B", "3"}: DELETE-KEY gets -9 by name, 66 goes
    // to CREATE-KEY, A=B names no answer and so becomes the MODEL, and 3 is left for COUNT. The
    // model is a name, so its place in the numbers holds 0. Key names turn into their ids, as f5
    // into 116 and "Page Up" into 33. In the vehicle row the -o after "--" is the model, which
    // shows in the output staying at its default.
    const std::vector<Asked> cases = {
        {{}, RUN_MENU, "gen_script-1.txt", nullptr, {}},
        {{"-o", "mine.txt"}, RUN_MENU, "mine.txt", nullptr, {}},
        {{"--output=mine.txt"}, RUN_MENU, "mine.txt", nullptr, {}},
        {{"--output", "-x"}, RUN_MENU, "-x", nullptr, {}},
        {{"--help"}, SHOW_HELP, "gen_script-1.txt", nullptr, {}},
        {{"--keys"}, SHOW_KEYS, "gen_script-1.txt", nullptr, {}},
        {{"--list"}, SHOW_LIST, "gen_script-1.txt", nullptr, {}},
        {{"--version"}, SHOW_VERSION, "gen_script-1.txt", nullptr, {}},
        {{"actor"}, GENERATOR_DIALOGUE, "gen_script-1.txt", "actor", {}},
        {{"weapon", "-o", "w.txt"}, GENERATOR_DIALOGUE, "w.txt", "weapon", {}},
        // Asked where the run finds a terminal to ask on; refused otherwise.
        {{"actor", "-o", "-"}, GENERATOR_DIALOGUE, "-", "actor", {}},
        {{"actor", "--help"}, GENERATOR_HELP, "gen_script-1.txt", "actor", {}},
        {{"--help", "guard"}, GENERATOR_HELP, "gen_script-1.txt", "guard", {}},
        {{"actor", "66", "67", "ABCD", "2"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "actor",
         {66, 67, 0, 2}},
        // Negative numbers are answers wherever they stand, not options.
        {{"actor", "-7", "-9", "M", "-2"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "actor",
         {-7, -9, 0, -2}},
        {{"-o", "-", "weapon", "f5", "24"}, GENERATOR_SCRIPT, "-", "weapon", {116, 24}},
        {{"weapon", "Page Up", "--output=x", "24"}, GENERATOR_SCRIPT, "x", "weapon", {33, 24}},
        {{"vehicle", "--", "66", "67", "-o", "3"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "vehicle",
         {66, 67, 0, 3}},
        {{"guard", "a", "b", "-", "1"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "guard",
         {65, 66, 0, 1},
         "-"},
        // After the first "--" a second one is an answer: here the model's name.
        {{"actor", "--", "66", "67", "--", "2"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "actor",
         {66, 67, 0, 2},
         "--"},
        // Answers by name, in any order; the others fill the first questions
        // not answered yet; a word whose part before '=' names no answer is
        // an answer of its own.
        {{"actor", "MODEL=ABCD", "COUNT=2", "CREATE-KEY=B", "DELETE-KEY=C"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "actor",
         {66, 67, 0, 2},
         "ABCD"},
        {{"actor", "66", "67", "2", "MODEL=M"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "actor",
         {66, 67, 0, 2},
         "M"},
        {{"actor", "DELETE-KEY=-9", "66", "A=B", "3"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "actor",
         {66, -9, 0, 3},
         "A=B"},
        // Nothing like an answer's name (three letters or more from each).
        {{"actor", "66", "67", "MO=X", "2"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "actor",
         {66, 67, 0, 2},
         "MO=X"},
        // --defaults with every answer given asks nothing, as without it.
        {{"actor", "--defaults", "66", "67", "M", "2"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "actor",
         {66, 67, 0, 2},
         "M"},
        {{"weapon", "WEAPON=24", "--", "KEY=F5"},
         GENERATOR_SCRIPT,
         "gen_script-1.txt",
         "weapon",
         {116, 24}},
        {{"weapon", "66", "KEY=67"}, GENERATOR_SCRIPT, "gen_script-1.txt", "weapon", {67, 66}},
        {{"actor", "66", "67", "-o", "x", "--", "-o", "2"},
         GENERATOR_SCRIPT,
         "x",
         "actor",
         {66, 67, 0, 2},
         "-o"},
    };
    for (const Asked& asked : cases) {
        SCOPED_TRACE(describe(asked.arguments));
        std::variant<Command, Refusal> read = read_command_line(asked.arguments);
        // A reading is either a command or a refusal. The refusal's text is fetched only when this
        // assertion fails, which is when the variant holds one; the assertion also ends the test
        // before std::get<Command> could throw.
        ASSERT_TRUE(std::holds_alternative<Command>(read)) << std::get<Refusal>(read).text();
        const Command& command = std::get<Command>(read);
        EXPECT_EQ(command.action, asked.action);
        EXPECT_EQ(command.output, asked.output);
        // Rows for the menu and the general help, keys, list and version have no generator, so the
        // checks below, which dereference it, are skipped for them.
        if (asked.generator == nullptr) {
            EXPECT_EQ(command.generator, nullptr);
            continue;
        }
        // An assertion that stops the test, since the next line reads through this pointer.
        ASSERT_NE(command.generator, nullptr);
        EXPECT_EQ(command.generator->name, asked.generator);
        // Only rows that ask for a script list numbers; a dialogue or a help row must leave the
        // answers unset, even though a generator was named.
        EXPECT_EQ(command.answers.has_value(), !asked.numbers.empty());
        for (std::size_t index = 0; index < asked.numbers.size(); ++index) {
            Answers answers = *command.answers;
            EXPECT_EQ(answers.at(index).number, asked.numbers[index]) << index;
        }
        if (asked.model != nullptr) {
            EXPECT_EQ(model_of(command), asked.model);
        }
    }
}

TEST(CommandLine, RefusalsSayWhyAndPointToTheHelp)
{
    const std::string see_actor = "script-generator actor --help";
    const std::string see_weapon = "script-generator weapon --help";
    const std::string see_all = "script-generator --help";
    // (arguments, message, help it points to)
    const std::vector<std::tuple<Words, std::string, std::string>> cases = {
        {{"tank"}, "unknown argument 'tank'", see_all},
        {{"--bogus"}, "unknown argument '--bogus'", see_all},
        {{"-o"}, "option '-o' needs a file", see_all},
        {{"--output"}, "option '--output' needs a file", see_all},
        {{"-o", ""}, "option '-o' needs a file", see_all},
        {{"--output="}, "option '--output=' needs a file", see_all},
        {{"-o", "-"}, "the menu needs a file to write, not '-'", see_all},
        {{"--help", "--help"}, "option '--help' is given twice", see_all},
        {{"--keys", "--keys"}, "option '--keys' is given twice", see_all},
        {{"--help", "--version"}, "options '--help' and '--version' do not go together", see_all},
        {{"--list", "--keys"}, "options '--list' and '--keys' do not go together", see_all},
        {{"--help", "-o", "x"}, "option '-o' does not go with '--help'", see_all},
        {{"--version", "-o", "x.txt"}, "option '-o' does not go with '--version'", see_all},
        {{"--output=x", "--keys"}, "option '--output' does not go with '--keys'", see_all},
        {{"actor", "--keys"}, "actor: option '--keys' does not go with a generator", see_actor},
        {{"actor", "66", "67", "ABCD"}, "actor: COUNT is missing", see_actor},
        {{"weapon", "66", "24", "25"}, "weapon: unexpected argument '25'", see_weapon},
        {{"weapon", "KEY=66", "KEY=67", "24"}, "weapon: KEY is given twice", see_weapon},
        // Named, and again by its place among the others: the name is blamed.
        {{"weapon", "WEAPON=24", "66", "25"}, "weapon: WEAPON is given twice", see_weapon},
        {{"actor", "66", "67", "ABCD", "2", "MODEL=X"}, "actor: MODEL is given twice", see_actor},
        {{"actor", "COUNT=2", "MODEL=X", "66", "67", "Y"},
         "actor: MODEL is given twice",
         see_actor},
        {{"actor", "COUNT=2", "66", "67", "ABCD", "Y"}, "actor: COUNT is given twice", see_actor},
        {{"actor", "COUNT=2", "66", "67"}, "actor: MODEL is missing", see_actor},
        {{"weapon", "KEY=", "24"}, "weapon: KEY '' is not a key id or key name", see_weapon},
        // A name like an answer's, but for its case or a letter or two.
        {{"weapon", "key=66", "24"},
         "weapon: no answer named 'key'; did you mean KEY?",
         see_weapon},
        {{"weapon", "KY=66", "24"}, "weapon: no answer named 'KY'; did you mean KEY?", see_weapon},
        {{"actor", "MODLE=X", "66", "67", "2"},
         "actor: no answer named 'MODLE'; did you mean MODEL?",
         see_actor},
        {{"actor", "CREATEKEY=5", "67", "M", "2"},
         "actor: no answer named 'CREATEKEY'; did you mean CREATE-KEY?",
         see_actor},
        {{"actor", "--defaults"}, "actor: CREATE-KEY is missing", see_actor},
        {{"actor", "--defaults", "66", "67", "M"}, "actor: COUNT is missing", see_actor},
        {{"--defaults"}, "option '--defaults' needs a generator", see_all},
        {{"-v"}, "option '-v' needs a generator", see_all},
        {{"--verbose", "-b"}, "option '--verbose' needs a generator", see_all},
        {{"actor", "--defaults", "--defaults"}, "option '--defaults' is given twice", see_all},
        {{"--check", "x.toml", "--defaults"},
         "option '--defaults' does not go with '--check'",
         see_all},
        {{"actor", "--show", "--defaults"},
         "option '--defaults' does not go with '--show'",
         see_all},
        {{"weapon", "0", "24"}, "weapon: KEY '0' is not a key id or key name", see_weapon},
        {{"weapon", "-0x5", "24"}, "weapon: KEY '-0x5' is not a key id or key name", see_weapon},
        {{"weapon", "nokey", "24"},
         "weapon: KEY 'nokey' is not a key id or key name (script-generator --keys lists them)",
         see_weapon},
        {{"weapon", "pgup", "24"},
         "weapon: KEY 'pgup' is not a key id or key name: did you mean Page Up? "
         "(script-generator --keys lists them)",
         see_weapon},
        {{"weapon", "66", "2147483648"},
         "weapon: WEAPON '2147483648' is not a whole number other than 0 that fits a 32-bit int",
         see_weapon},
        {{"weapon", "66", " 2"},
         "weapon: WEAPON ' 2' is not a whole number other than 0 that fits a 32-bit int",
         see_weapon},
        {{"weapon", "66", "2 "},
         "weapon: WEAPON '2 ' is not a whole number other than 0 that fits a 32-bit int",
         see_weapon},
        {{"weapon", " 66", "2"}, "weapon: KEY ' 66' is not a key id or key name", see_weapon},
        {{"weapon", "--", "- 5", "2"}, "weapon: KEY '- 5' is not a key id or key name", see_weapon},
        {{"weapon", "-_", "2"}, "unknown argument '-_'", see_all},
        {{"actor", "66", "67", "A\x1b]0;x\a", "2"},
         "actor: MODEL 'A^[]0;x^G' holds a control character",
         see_actor},
        {{"actor", "66", "67", "A\x7f", "2"},
         "actor: MODEL 'A^?' holds a control character",
         see_actor},
        {{"actor", "66", "67", "A\xc2\x9b", "2"},
         "actor: MODEL 'A<U+009B>' holds a control character",
         see_actor},
        {{"actor", "66", "67", "A\xe2\x80\xae", "2"},
         "actor: MODEL 'A<U+202E>' holds a control character",
         see_actor},
        {{"actor", "66", "67", "A\x9b", "2"}, "actor: MODEL 'A<9B>' is not UTF-8", see_actor},
        {{"weapon", "66", "f5"},
         "weapon: WEAPON 'f5' is not a whole number other than 0 that fits a 32-bit int",
         see_weapon},
        {{"actor", "66", "67", "ABCDEFGHIJKLMNOP", "2"},
         "actor: MODEL 'ABCDEFGHIJKLMNOP' is longer than 15 bytes",
         see_actor},
        {{"actor", "66", "67", "A B", "2"},
         "actor: MODEL 'A B' is not a model name (one word)",
         see_actor},
        {{"actor", "66", "67", "", "2"},
         "actor: MODEL '' is not a model name (one word)",
         see_actor},
    };
    for (const auto& [arguments, message, help] : cases) {
        SCOPED_TRACE(describe(arguments));
        std::variant<Command, Refusal> read = read_command_line(arguments);
        ASSERT_TRUE(std::holds_alternative<Refusal>(read));
        const Refusal& refusal = std::get<Refusal>(read);
        EXPECT_EQ(refusal.message, message);
        EXPECT_EQ(refusal.help, help);
        EXPECT_EQ(refusal.status, 2);
    }
}

// The upper edge of the length rule: these 15 letters pass, and the same name with a P added, 16
// bytes, is among the refusals above.
TEST(CommandLine, AModelNameOfFifteenBytesIsTaken)
{
    std::variant<Command, Refusal> read =
        read_command_line({"actor", "66", "67", "ABCDEFGHIJKLMNO", "2"});
    ASSERT_TRUE(std::holds_alternative<Command>(read));
    EXPECT_EQ(model_of(std::get<Command>(read)), "ABCDEFGHIJKLMNO");
}

// The help's question column stands where users and the completion find it.
TEST(CommandLine, GeneratorHelpTable)
{
    const std::string help = generator_help(*find_generator("actor"));
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the help begins with the usage line.
    EXPECT_EQ(help.rfind("Usage: script-generator actor CREATE-KEY DELETE-KEY MODEL COUNT "
                         "[-o FILE]\n",
                         0),
              0u);
    // The names are padded to the longest one, CREATE-KEY with ten letters, plus two blanks, so
    // MODEL and COUNT are followed by seven. The line end in front makes sure that the table
    // starts on a line of its own.
    EXPECT_NE(help.find("\n  CREATE-KEY  \"give me key id to create actor\" (key)\n"
                        "  DELETE-KEY  \"give me key id to delete actor\" (key)\n"
                        "  MODEL       \"Give me Actor Name Max 15 char (from A to Z)\" (name, at "
                        "most 15 bytes)\n"
                        "  COUNT       \"you want more Actor creates?\" (count, not 0)\n"),
              std::string::npos);
    // The sentence follows the number of key questions: actor has two, joined by "and" with a
    // plural verb, while weapon has one and gets "takes a key id".
    EXPECT_NE(help.find("\nCREATE-KEY and DELETE-KEY take key ids or key names"),
              std::string::npos);
    EXPECT_NE(generator_help(*find_generator("weapon")).find("\nKEY takes a key id"),
              std::string::npos);
    // The two line ends in front require an empty line before the description.
    EXPECT_NE(help.find("\n\nActors beside the player on one key, removed on another.\n"),
              std::string::npos);
}

// The expected list is built from generators(), so a new generator is covered by itself, but the
// usage block below is written out and has to be changed by hand.
TEST(CommandLine, ListAndUsageNameEveryGenerator)
{
    const std::string list = generator_list();
    const std::string usage = program_help();
    std::string expected_list;
    for (const Generator* generator : generators()) {
        // Summaries start in the tenth column: "actor" gets four blanks and "vehicle" two. A name
        // may have at most nine letters here, because the subtraction is unsigned and would wrap
        // to a huge count.
        expected_list += generator->name + std::string(9 - generator->name.size(), ' ') +
                         generator->summary + "\n";
    }
    EXPECT_EQ(list, expected_list);
    // One search over all four lines, so their order and their being next to each other are
    // checked as well as their text. The blanks after KEY WEAPON bring its [-o FILE] under those
    // of the generators with four answers.
    EXPECT_NE(usage.find("\n       script-generator actor   CREATE-KEY DELETE-KEY MODEL COUNT "
                         "[-o FILE]\n"
                         "       script-generator vehicle CREATE-KEY DELETE-KEY MODEL COUNT "
                         "[-o FILE]\n"
                         "       script-generator weapon  KEY WEAPON                        "
                         "[-o FILE]\n"
                         "       script-generator guard   CREATE-KEY DELETE-KEY MODEL COUNT "
                         "[-o FILE]\n"),
              std::string::npos);
}

}  // namespace
