/*
 * Passes the arguments on unchanged and returns the resulting status.
 */
#include "cli/cli.h"

int main(int argc, char* argv[])
{
    return run_command_line(argc, argv);
}
