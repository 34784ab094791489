// What the template tests share: a rendering held to the size worked out
// ahead for the same answers, to the byte and the line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "template/template.h"

inline std::string rendered_and_sized(const ScriptTemplate& compiled,
                                      const std::vector<std::string>& values,
                                      const std::vector<long long>& numbers, const Picks& picks)
{
    std::stringbuf text;
    ScriptOut out(text);
    compiled.render(out, values, numbers, picks);
    std::string script = text.str();
    ContentSize size = compiled.size(values, numbers, picks);
    EXPECT_EQ(size.bytes, script.size());
    EXPECT_EQ(size.lines,
              static_cast<std::uint64_t>(std::count(script.begin(), script.end(), '\n')));
    return script;
}
