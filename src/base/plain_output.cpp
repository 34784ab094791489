/*
 * Prints through the one standard output buffer, which keeps a write error until
 * finish_plain_output drains it, reports the error and returns 1.
 */
#include "base/plain_output.h"

#include "base/error_report.h"

std::streambuf& plain_output()
{
    prepare_plain_output();
    return standard_output();
}

int finish_plain_output()
{
    OutputBuffer& out = standard_output();
    out.pubsync();
    if (out.error() == 0)
        return 0;
    report_error("write error: " + error_text(out.error()));
    return 1;
}

int print_text(const std::string& text)
{
    plain_output().sputn(text.data(), static_cast<std::streamsize>(text.size()));
    return finish_plain_output();
}
