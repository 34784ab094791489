#include "console/console_common.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "console/console.h"

ConsoleHandle Hstd = nullptr;

bool term_is_dumb()
{
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

bool no_color_asked()
{
    const char* no_color = std::getenv("NO_COLOR");
    return no_color != nullptr && no_color[0] != '\0';
}

int report_failures(int input_error, int output_error)
{
    if (input_error != 0)
        std::cerr << "script-generator: cannot read standard input: " << error_text(input_error)
                  << '\n';
    if (output_error != 0)
        std::cerr << "script-generator: write error: " << error_text(output_error) << '\n';
    return (input_error != 0 || output_error != 0) ? 1 : 0;
}
