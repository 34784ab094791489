/*
 * Quotes a text for TOML, putting a backslash before each quote and backslash.
 */
#include "generators/toml_text.h"

std::string toml_string(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}
