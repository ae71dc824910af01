// Small helpers of the core: string parts around a separator, and a delayed call as a routine.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/routine.h"

namespace GameUtils {

class StringExtensions {
public:
    // The part before the first `separator` (with it when asked); empty when the separator is
    // missing, first stands at the start, or either text is empty.
    static std::string FormerPart(std::string_view str, std::string_view separator, bool includeSeparator);
    // The part after the last `separator` (with it when asked); empty when the separator is
    // missing, last stands at the start, or either text is empty.
    static std::string LatterPart(std::string_view str, std::string_view separator, bool includeSeparator);
    // The first character in upper case (letters a to z).
    static std::string FirstCharToUpper(std::string_view input);
};

class Util {
public:
    // For the caller to start: waits `dt` seconds of game time, then calls back (when given).
    static engine::Routine DelayCall(float dt, std::function<void()> callBack);
};

}  // namespace GameUtils
