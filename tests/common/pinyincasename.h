#pragma once

// Case names for tables keyed by Chinese texts: each Chinese character
// stands as its capital pinyin initial ("超速报警" reads "CSBJ").

#include "app/model/recordhelpers.h"
#include "common/casename.h"

#include <string>
#include <string_view>

namespace casename {

inline std::string PinyinWords(std::string_view text)
{
    return Words(text, [](std::string_view character) {
        std::string initials;
        PinyinInitials(std::string(character), initials);
        return initials;
    });
}

} // namespace casename
