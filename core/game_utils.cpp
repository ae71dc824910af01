/*
 * Cuts text at a separator, raises a first letter to upper case and runs a callback after a wait,
 * keeping no state between calls.
 */
#include "core/game_utils.h"

#include <cctype>

namespace GameUtils {

std::string StringExtensions::FormerPart(std::string_view str, std::string_view separator, bool includeSeparator) {
    if (str.empty() || separator.empty()) return {};
    size_t i = str.find(separator);
    // Index 0 counts as no match: "_a" at "_" gives an empty string, while "a_b" gives "a", or
    // "a_" with the separator.
    if (i == std::string_view::npos || i == 0) return {};
    return std::string(str.substr(0, includeSeparator ? i + separator.size() : i));
}

std::string StringExtensions::LatterPart(std::string_view str, std::string_view separator, bool includeSeparator) {
    if (str.empty() || separator.empty()) return {};
    size_t i = str.rfind(separator);
    if (i == std::string_view::npos || i == 0) return {};
    return std::string(str.substr(includeSeparator ? i : i + separator.size()));
}

std::string StringExtensions::FirstCharToUpper(std::string_view input) {
    std::string out(input);
    // std::toupper is undefined for negative values, hence the cast to unsigned char.
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

engine::Routine Util::DelayCall(float dt, std::function<void()> callBack) {
    co_await engine::Wait(dt);
    if (callBack) callBack();
}

}  // namespace GameUtils
