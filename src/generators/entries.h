// What the entries' files share, with each other and with the tests: the
// script templates with the facts of their numbers, and the questions that
// two entries ask alike.
#pragma once

#include <string>

#include "dialogue.h"
#include "script_out.h"
#include "script_size.h"

// Offset of the next actor along the first axis; counts 1, 2, 3, ...
extern long long off;

extern const SpawnQuestions ACTOR_QUESTIONS;  // asked by entries 1 and 4
extern const SpawnQuestions VEHICLE_QUESTIONS;
extern const char* const WEAPON_KEY_QUESTION;
extern const char* const WEAPON_ID_QUESTION;

// The templates, written row by row; each row ends with '\n'. Beside each,
// how often each object's rows carry its handle number and its offset.
void write_actor_script(ScriptOut& out, int create_key, int delete_key, const std::string& name,
                        int count);
extern const NumberUses ACTOR_NUMBERS;
void write_vehicle_script(ScriptOut& out, int create_key, int delete_key, const std::string& name,
                          int count);
extern const NumberUses VEHICLE_NUMBERS;
void write_weapon_script(ScriptOut& out, int key, int weapon);
extern const NumberUses WEAPON_NUMBERS;
void write_guard_script(ScriptOut& out, int create_key, const std::string& name, int count);
extern const NumberUses GUARD_NUMBERS;
