// The menu screen on a terminal: control sequences for clearing and colour.

#include <unistd.h>

#include <vector>

#include "base/output_buffer.h"
#include "menu_fixture.h"

namespace {

const std::string CLEAR = "\x1b[H\x1b[2J\x1b[3J";
const std::string CYAN = "\x1b[36m";
const std::string NORMAL = "\x1b[0m";
const std::string REVERSE = "\x1b[7m";

// A screen drawn with control sequences, split into its text and, per line,
// whether any of that line's text showed in cyan.
struct Screen {
    std::string text;
    std::vector<bool> cyan_lines;
    std::vector<bool> reverse_lines;
    bool starts_with_clear = false;
    bool ends_normal = true;
};

Screen parse(const std::string& output)
{
    Screen screen;
    std::size_t at = 0;
    if (output.compare(0, CLEAR.size(), CLEAR) == 0) {
        screen.starts_with_clear = true;
        at = CLEAR.size();
    }
    bool cyan = false;
    bool reverse = false;
    bool line_cyan = false;
    bool line_reverse = false;
    while (at < output.size()) {
        if (output.compare(at, CYAN.size(), CYAN) == 0) {
            cyan = true;
            at += CYAN.size();
        } else if (output.compare(at, REVERSE.size(), REVERSE) == 0) {
            reverse = true;
            at += REVERSE.size();
        } else if (output.compare(at, NORMAL.size(), NORMAL) == 0) {
            cyan = reverse = false;
            at += NORMAL.size();
        } else {
            char c = output[at++];
            screen.text += c;
            if (c == '\n') {
                screen.cyan_lines.push_back(line_cyan);
                screen.reverse_lines.push_back(line_reverse);
                line_cyan = line_reverse = false;
            } else {
                line_cyan = line_cyan || cyan;
                line_reverse = line_reverse || reverse;
            }
        }
    }
    screen.ends_normal = !cyan && !reverse;
    return screen;
}

// Entry n is line 6 + 2(n-1), counting from 0.
bool is_entry_line(std::size_t line, int entry)
{
    return line == 6 + 2 * static_cast<std::size_t>(entry - 1);
}

// With colour the highlighted entry, and only it, is cyan; with colour off
// it is in reverse video and nothing is cyan. The text is the menu's either way.
TEST_F(MenuScreenTest, OnlyTheHighlightedEntryStandsOut)
{
    for (::Screen display : {SCREEN_COLOUR, SCREEN_REVERSE}) {
        console_set_display(display);
        for (int highlighted = 1; highlighted <= 6; ++highlighted) {
            Screen screen = parse(draw(highlighted));
            EXPECT_TRUE(screen.starts_with_clear);
            EXPECT_EQ(screen.text, MENU_TEXT);
            EXPECT_TRUE(screen.ends_normal) << "highlight left on after item " << highlighted;
            for (std::size_t line = 0; line < screen.cyan_lines.size(); ++line) {
                bool entry = is_entry_line(line, highlighted);
                EXPECT_EQ(screen.cyan_lines[line], display == SCREEN_COLOUR && entry)
                    << "item " << highlighted << ", line " << line;
                EXPECT_EQ(screen.reverse_lines[line], display == SCREEN_REVERSE && entry)
                    << "item " << highlighted << ", line " << line;
            }
        }
    }
}

// Without colour the echo is plain.
TEST_F(MenuScreenTest, CyanIsPlainWhenColourIsOff)
{
    console_set_display(SCREEN_REVERSE);
    set_colour(Hstd, ATTR_CYAN);
    std::cout << "echo\n";
    set_colour(Hstd, ATTR_NORMAL);
    std::cout.flush();
    EXPECT_EQ(captured_.str(), "echo\n");
}

TEST(MenuFrame, IsWrittenInOneWrite)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    OutputBuffer pipe_output(ends[1]);
    std::streambuf* saved = std::cout.rdbuf(&pipe_output);
    Hstd = &std::cout;
    console_set_display(SCREEN_COLOUR);
    item = 4;
    inter();
    std::cout.flush();
    std::cout.rdbuf(saved);
    console_set_display(SCREEN_NONE);
    item = 1;
    EXPECT_EQ(writes_made(pipe_output), 1u);
    char received[4096];
    ssize_t size = read(ends[0], received, sizeof received);
    close(ends[0]);
    close(ends[1]);
    ASSERT_GT(size, 0);
    EXPECT_EQ(parse(std::string(received, static_cast<std::size_t>(size))).text, MENU_TEXT);
}

}  // namespace
