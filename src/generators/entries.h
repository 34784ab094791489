// What the generators' files share, with each other and with the tests:
// their descriptions, the script templates, and the questions that two
// entries ask alike.
#pragma once

#include <string>
#include <vector>

#include "dialogue.h"
#include "generators/generator.h"
#include "script_out.h"

// Offset of the next actor along the first axis; counts 1, 2, 3, ...
extern long long off;

const Generator& actor_generator();
const Generator& vehicle_generator();
const Generator& weapon_generator();
const Generator& guard_generator();

// Asked by the actor spawner and the guard group alike.
const std::vector<Question>& spawn_questions_for_actors();

// The templates, written row by row; each row ends with '\n'.
void write_actor_script(ScriptOut& out, int create_key, int delete_key, const std::string& name,
                        int count);
void write_vehicle_script(ScriptOut& out, int create_key, int delete_key, const std::string& name,
                          int count);
void write_weapon_script(ScriptOut& out, int key, int weapon);
void write_guard_script(ScriptOut& out, int create_key, const std::string& name, int count);
