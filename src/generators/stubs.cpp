#include "generators/generators.h"

// The generators arrive with their own files; until then the entries return at once.
void goto_func_1() {}
void goto_func_2() {}
void goto_func_3() {}
void goto_func_4() {}
