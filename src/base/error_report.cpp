/*
 * Passes messages through visible_text with line feeds disallowed, keeping each report on one
 * line.
 */
#include "base/error_report.h"

#include <iostream>

#include "base/visible_text.h"

void report_error(const std::string& message)
{
    std::cerr << "script-generator: " << visible_text(message) << '\n';
}
