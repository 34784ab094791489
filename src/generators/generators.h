// The actions of menu entries 1 to 4.
#pragma once

void goto_func_1();  // actor spawner
void goto_func_2();  // vehicle spawner
void goto_func_3();  // weapon giver
void goto_func_4();  // guard group
