#include "base/english_list.h"

std::string listed(const std::vector<std::string>& words, const std::string& last)
{
    std::string text;
    for (std::size_t index = 0; index < words.size(); ++index)
        text.append(index == 0 ? "" : index + 1 == words.size() ? last : ", ").append(words[index]);
    return text;
}
