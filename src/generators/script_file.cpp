#include "script_file.h"

char* read_back_block()
{
    static char block[READ_BACK_BLOCK];
    return block;
}
