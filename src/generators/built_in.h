// What the built-in generators' files share.
#pragma once

#include <vector>

#include "generators/built_ins.h"
#include "generators/generator.h"

// Asked by the actor spawner and the guard group alike.
const std::vector<Question>& spawn_questions_for_actors();
