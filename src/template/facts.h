// What a rendering and a sizing share of the answers: their values and
// numbers, the tags' values, which choice tests hold, the picks' bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "expression.h"
#include "saturating.h"
#include "template/template.h"

// What sizing a script needs to know of its answers beyond the template.
struct ScriptTemplate::Facts {
    Facts(const ScriptTemplate& compiled, const std::vector<std::string>& answer_values,
          const std::vector<long long>& answer_numbers, const Picks& answer_picks)
        : values(answer_values), numbers(answer_numbers), tags(compiled.tag_values(answer_numbers)),
          holds(compiled.choice_holds(answer_numbers, answer_picks))
    {
        wrapped_tags.resize(tags.size());
        std::transform(tags.begin(), tags.end(), wrapped_tags.begin(),
                       [](const Affine& tag) { return wrapped(tag); });
        for (std::size_t index = 0; index < tags.size(); ++index) {
            const Expression& expression = compiled.expressions_[index];
            wrapped_tags[index].division = expression.division;
            if (expression.division != DIVIDES_NOT)
                wrapped_tags[index].divisor = divisor_value(expression, answer_numbers);
        }
        // The bytes of the picks' values and names before each one.
        for (const std::vector<Pick>& picks : answer_picks) {
            std::vector<std::uint64_t>& values_before = value_bytes.emplace_back(1, 0);
            std::vector<std::uint64_t>& names_before = name_bytes.emplace_back(1, 0);
            for (const Pick& pick : picks) {
                values_before.push_back(plus(values_before.back(), pick.value.size()));
                names_before.push_back(plus(names_before.back(), pick.name.size()));
            }
        }
    }

    const std::vector<std::string>& values;
    const std::vector<long long>& numbers;
    std::vector<Affine> tags;
    std::vector<WrappedAffine> wrapped_tags;  // as they are written
    std::vector<char> holds;
    std::vector<std::vector<std::uint64_t>> value_bytes;  // by answer, then pick
    std::vector<std::vector<std::uint64_t>> name_bytes;
};
