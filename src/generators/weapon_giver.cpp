// Menu entry 3: a script that gives the player a weapon each time a key is
// pressed.

#include "built_in.h"

// The template has no repeated block and no counters, so its only changing parts are the two
// answers. The weapon number goes into 2@ before the loop, where both the model lookup and the
// giving read it; the model must be loaded before the loop starts.
const Generator& weapon_generator()
{
    static const Generator generator = {
        .name = "weapon",
        .summary = "a weapon for the player each time a key is pressed",
        .title = "",
        .menu_text = "for give weapon",
        .startup_discard = true,
        .questions =
            {
                {"KEY", ANSWER_KEY, "give me key id to weapon giver", "fatal error"},
                {"WEAPON", ANSWER_NUMBER, "give me weapon id use number", "fatal error"},
            },
        .counters = {},
        .template_text = R"({$cleo .cs}

0000:

2@ = {{WEAPON}}
0781: get_weapon_with_ID 2@ model_to 1@
0247: request_model (1@)
038B: load_requested_models

while true
     wait 0
     if 
         0AB0:   is_key_pressed {{KEY}}
     then
         01B2: give_weapon_to_char $player_actor weapon 2@ ammo 99999
     end
end

)",
    };
    return generator;
}
