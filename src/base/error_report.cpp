#include "base/error_report.h"

#include <iostream>

#include "base/visible_text.h"

void report_error(const std::string& message)
{
    // One write for the whole line, so that the lines of two programs
    // writing to one terminal at once never run into each other.
    std::string line = "script-generator: " + visible_text(message) + '\n';
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cerr.flush();
}
