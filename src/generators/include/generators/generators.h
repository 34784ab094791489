// The actions of menu entries 1 to 4: each asks its questions, writes its
// script to gen_script-1.txt, shows it and pauses.
#pragma once

void goto_func_1();  // actor spawner
void goto_func_2();  // vehicle spawner
void goto_func_3();  // weapon giver
void goto_func_4();  // guard group
