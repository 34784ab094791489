#include "open_sections.h"

#include <string>

// Why the answer `name` may not stand where it does (outside the sections
// that give it a value), or nothing.
std::optional<TemplateError> unguarded(const NameIndex& names, std::string_view name,
                                       std::size_t offset, std::size_t answer,
                                       const OpenSections& open)
{
    const TemplateNames::Answer& named = names.of(answer);
    if (named.usable && named.inside.empty())
        return std::nullopt;
    std::string message = "the answer '" + std::string(name) + "' has a value only when ";
    if (!named.usable)
        return TemplateError{offset, message + named.unless + " (" + named.no_value +
                                         "): no section can hold it"};
    auto unheld =
        std::find_if(named.inside.begin(), named.inside.end(),
                     [&](const TemplateNames::Guard& guard) { return !open.holds(guard); });
    if (unheld == named.inside.end())
        return std::nullopt;
    const TemplateNames::Answer& over = names.of(unheld->answer);
    std::string section =
        unheld->choices.empty()
            ? (unheld->yes ? "#" : "^") + over.name
            : "#" + over.name + "." +
                  over.choices[static_cast<std::size_t>(unheld->choices.front() - 1)];
    message.append(named.unless)
        .append(" (")
        .append(named.no_value)
        .append("): use it inside {{")
        .append(section)
        .append("}}");
    return TemplateError{offset, message};
}
