// The actions of menu entries 1 to 4, and the script templates they write.
#pragma once

#include <string>

#include "generators/script_out.h"

void goto_func_1();  // actor spawner
void goto_func_2();  // vehicle spawner
void goto_func_3();  // weapon giver
void goto_func_4();  // guard group

// Offset of the next actor along the first axis; counts 1, 2, 3, ...
extern long long off;

struct SpawnQuestions;
extern const SpawnQuestions ACTOR_QUESTIONS;  // asked by entries 1 and 4

// The templates, written row by row; each row ends with '\n'.
void write_actor_script(ScriptOut& out, int create_key, int delete_key, const std::string& name,
                        int count);
void write_vehicle_script(ScriptOut& out, int create_key, int delete_key, const std::string& name,
                          int count);
void write_weapon_script(ScriptOut& out, int key, int weapon);
void write_guard_script(ScriptOut& out, int create_key, const std::string& name, int count);
