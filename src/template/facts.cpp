#include "template/template.h"

#include "expression.h"
#include "pieces.h"

#include <algorithm>

long long ScriptTemplate::times_written(const Piece& section,
                                        const std::vector<long long>& numbers) const
{
    long long number = numbers[section.index];
    bool some = number > 0;
    if (section.inverted)
        return some ? 0 : 1;
    return section.repeats ? std::max(number, 0LL) : (some ? 1 : 0);
}

std::vector<char> ScriptTemplate::choice_holds(const std::vector<long long>& numbers,
                                               const Picks& picks) const
{
    std::vector<char> holds;
    holds.reserve(choice_tests_.size());
    for (const TemplateChoiceTest& test : choice_tests_) {
        bool held = numbers[test.answer] == test.position;
        if (test.answer < picks.size() && !picks[test.answer].empty())
            held = std::any_of(picks[test.answer].begin(), picks[test.answer].end(),
                               [&](const Pick& pick) { return pick.name == test.name; });
        holds.push_back(held ? 1 : 0);
    }
    return holds;
}

std::vector<Affine> ScriptTemplate::tag_values(const std::vector<long long>& numbers) const
{
    std::vector<Affine> values(expressions_.size());
    std::transform(expressions_.begin(), expressions_.end(), values.begin(),
                   [&](const Expression& expression) {
                       return affine_value(expression, numbers, first_values_);
                   });
    return values;
}
