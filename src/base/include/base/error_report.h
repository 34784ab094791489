// Telling the user what went wrong: the platform's words for its error
// codes, and one line on standard error.
#pragma once

#include <string>

// The platform's message for one of its error codes (errno, or a Windows
// error).
std::string error_text(int code);

// Writes "script-generator: ", the message (made visible) and a line end to
// standard error.
void report_error(const std::string& message);
