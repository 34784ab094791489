#include "generators/dialogue.h"

#include <cstring>
#include <fstream>
#include <iostream>

#include "menu/menu.h"

namespace {

using Traits = std::char_traits<char>;

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// The first byte that is not whitespace, left unread; EOF at end of input.
int skip_space(std::streambuf& input)
{
    int c = input.sgetc();
    while (c != Traits::eof() && is_space(c))
        c = input.snextc();
    return c;
}

bool fail_read(std::istream& in, int c)
{
    in.setstate(c == Traits::eof() ? std::ios::failbit | std::ios::eofbit : std::ios::failbit);
    return false;
}

void fatal_error(const char* message)
{
    std::cout << message << '\n';
    std::cin.clear();
    pause_console();
}

// Shows the file line by line in cyan. Nothing else changes the colour
// meanwhile, so it is set once, and the lines are copied in large blocks.
void echo_script()
{
    std::ifstream script(SCRIPT_FILE, std::ios::binary);
    static char block[1 << 16];
    char last = '\n';
    while (script.read(block, sizeof block) || script.gcount() > 0) {
        std::streamsize size = script.gcount();
        set_colour(Hstd, ATTR_CYAN);
        std::cout.write(block, size);
        last = block[size - 1];
    }
    if (last != '\n')  // a last line without its line end
        std::cout << '\n';
}

}  // namespace

bool read_int_answer(std::istream& in, int& value)
{
    constexpr long long INT_LIMIT = 2147483648LL;  // one past INT_MAX
    value = 0;
    std::streambuf& input = *in.rdbuf();
    int c = skip_space(input);
    bool negative = c == '-';
    if (c == '-' || c == '+')
        c = input.snextc();
    if (!is_digit(c))
        return fail_read(in, c);
    long long magnitude = 0;
    for (; is_digit(c); c = input.snextc()) {
        if (magnitude <= INT_LIMIT)  // past the limit only the digits' end matters
            magnitude = magnitude * 10 + (c - '0');
    }
    if (magnitude > (negative ? INT_LIMIT : INT_LIMIT - 1))
        return fail_read(in, 0);
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

void read_name_answer(std::istream& in, std::string& name)
{
    name.clear();
    std::streambuf& input = *in.rdbuf();
    for (int c = skip_space(input); c != Traits::eof() && !is_space(c); c = input.snextc()) {
        if (name.size() < NAME_LIMIT)
            name += Traits::to_char_type(c);
    }
}

void startup_discard()
{
    std::cin.get();
    std::cin.clear();
}

void write_header(const char* title)
{
    std::cout << "-------------------------------" << '\n'
              << title << '\n'
              << "-------------------------------\n"
              << '\n';
}

bool ask_number(const char* prompt, int& answer, const char* failure)
{
    std::cout << prompt << '\n';
    read_int_answer(std::cin, answer);
    if (answer == 0) {
        fatal_error(failure);
        return false;
    }
    std::cout << "ok\n" << '\n';
    return true;
}

void ask_name(const char* prompt, std::string& name)
{
    std::cout << prompt << '\n';
    read_name_answer(std::cin, name);
    std::cout << "ok\n" << '\n';
}

bool ask_spawn_questions(const SpawnQuestions& questions, SpawnAnswers& answers)
{
    if (!ask_number(questions.create_key, answers.create_key, questions.key_failure) ||
        !ask_number(questions.delete_key, answers.delete_key, questions.key_failure))
        return false;
    ask_name(questions.name, answers.name);
    return ask_number(questions.count, answers.count, "fatal error");
}

void deliver_script(const std::function<void(ScriptOut&)>& write_rows)
{
    std::cout << "now generate your script...\n\n" << '\n';
    int error = write_script_file(SCRIPT_FILE, write_rows);
    if (error != 0)
        std::cout << "cannot write " << SCRIPT_FILE << ": "
                  << (error == NOT_A_REGULAR_FILE ? "not a regular file" : std::strerror(error))
                  << '\n';
    else
        echo_script();
    pause_console();
}
