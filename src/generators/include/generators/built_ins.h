// The four built-in generators, menu entries 1 to 4.
#pragma once

#include "generators/generator.h"

const Generator& actor_generator();
const Generator& vehicle_generator();
const Generator& weapon_generator();
const Generator& guard_generator();
