// A generator written as a generator file, for --show: a user's own file as
// it is, a built-in's description as the file that would make it.

#include <sstream>

#include "generator_reading.h"
#include "generators/answer_kinds.h"
#include "generators/generator_files.h"
#include "generators/toml_text.h"

namespace {

void write_question(std::ostringstream& file, const Question& question)
{
    const AnswerKindInfo& kind = kind_info(question.kind);
    std::string own;
    kind.write_keys(question, own);
    file << "\n[[question]]\n"
         << "answer = " << toml_string(question.answer) << '\n'
         << "kind = \"" << kind.name << "\"\n"
         << own << "text = " << toml_string(question.text) << '\n';
}

// A built-in generator's description as a generator file. Its template is a
// literal string (the built-ins hold no ''' and no control character), so
// it stands as the template language has it.
std::string built_in_as_file(const Generator& generator)
{
    std::ostringstream file;
    // The file's `title` is the menu text ("for guard create" for guard); the dialogue's own
    // header, `generator.title`, is not written.
    file << "# A built-in generator written as a generator file: saved under another\n"
            "# name, with its name line changed, it writes the very bytes of the\n"
            "# built-in for the same answers.\n"
         << "name = " << toml_string(generator.name) << '\n'
         << "title = " << toml_string(generator.menu_text) << '\n'
         << "summary = " << toml_string(generator.summary) << '\n';
    // One failure text stands for the whole file, taken from the first question; a later question
    // with a different one would lose it here.
    if (!generator.questions.empty() && generator.questions[0].failure != "fatal error")
        file << "failure = " << toml_string(generator.questions[0].failure) << '\n';
    // An inline table on one line, such as "counters = { handle = 4 }", each counter with its
    // first value.
    if (!generator.counters.empty()) {
        file << "counters = {";
        for (std::size_t index = 0; index < generator.counters.size(); ++index)
            file << (index == 0 ? " " : ", ") << generator.counters[index].name << " = "
                 << generator.counters[index].first;
        file << " }\n";
    }
    // TOML drops the newline right after the opening quotes, so the template gains no empty first
    // line. None is added before the closing quotes, since it would become part of the template.
    file << "template = '''\n" << generator.template_text << "'''\n";
    // Questions come last: in TOML a key after a [[question]] header belongs to that question, not
    // to the file.
    for (const Question& question : generator.questions)
        write_question(file, question);
    return file.str();
}

}  // namespace

std::optional<std::string> generator_file_of(const Generator& generator, std::string& text)
{
    // An empty source marks a built-in, which has no file to read.
    if (generator.source.empty()) {
        text = built_in_as_file(generator);
        return std::nullopt;
    }
    return read_generator_bytes(generator.source, text);
}

namespace {

// The column the starter's comments start at, past its longest key line.
constexpr std::size_t COMMENT_COLUMN = 42;

// A line of the starter with its comment at the comment column (or one
// space past a longer line).
std::string commented(const std::string& line, const std::string& comment)
{
    std::size_t pad = line.size() < COMMENT_COLUMN ? COMMENT_COLUMN - line.size() : 1;
    return line + std::string(pad, ' ') + "# " + comment + "\n";
}

}  // namespace

std::string starter_generator_file(const std::string& name)
{
    return "# A generator of your own: its questions, then the template of its script.\n"
           "# 'script-generator --check FILE' checks it; 'script-generator " +
           name +
           " --help'\n"
           "# says what it asks. The guide tells every key and kind.\n" +
           commented("name = \"" + name + "\"", "its command, and its kept answers' name") +
           commented("title = \"for " + name + "\"", "the menu shows \"[+] for " + name + "\"") +
           commented("summary = \"a starter: barrels on one key\"",
                     "what it is for, in --list and --help") +
           commented("counters = { handle = 4, offset = 1 }",
                     "each grows by 1 with each repetition") +
           "template = \"\"\"\n"
           "{$cleo .cs}\n"
           "\n"
           "0000:\n"
           "\n"
           "while true\n"
           "     wait 0\n"
           "     if\n"
           "         0AB0:   is_key_pressed {{KEY}}\n"
           "     then\n"
           "{{! The section below is written COUNT times, handle and offset one more each time. "
           "}}\n"
           "{{#COUNT}}\n"
           "         {{handle}}@ = Object.Create(#BARREL, {{offset}}.0)\n"
           "{{/COUNT}}\n"
           "         break\n"
           "     end\n"
           "end\n"
           "\"\"\"\n"
           "\n"
           "[[question]]\n" +
           commented("answer = \"KEY\"", "{{KEY}} in the template, KEY=F5 on the command line") +
           commented("kind = \"key\"", "a key id or key name (--keys lists them)") +
           "text = \"which key?\"\n"
           "default = \"F5\"\n"
           "\n"
           "[[question]]\n"
           "answer = \"COUNT\"\n" +
           commented("kind = \"count\"", "how many times {{#COUNT}} repeats") +
           "text = \"how many objects?\"\n"
           "default = 2\n"
           "max = 20\n";
}
