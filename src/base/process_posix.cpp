/*
 * Ignores SIGXFSZ, so that a write past the file size limit fails with an error instead of ending
 * the process.
 */
#include <csignal>
#include <cstring>
#include <string>

#include "base/error_report.h"
#include "base/process.h"

void prepare_process()
{
    (void)signal(SIGXFSZ, SIG_IGN);
}

const char* native_help_switch()
{
    return nullptr;
}

std::string error_text(int code)
{
    return std::strerror(code);
}
