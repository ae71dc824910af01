/*
 * Turns a type into its display name, and such a name into a level index.
 */
#include "levels/level_page_manager_base.h"

#include <cctype>

#include "engine/core/object.h"

int LevelIndexOfClass(const std::string& className) {
    const size_t dot = className.rfind('.');
    // A leading dot has no character before it. "Level12.X" would give 2, as one digit is read.
    if (dot == std::string::npos || dot == 0) return -1;
    const unsigned char last = static_cast<unsigned char>(className[dot - 1]);
    return std::isdigit(last) ? last - '0' : -1;
}

std::string LevelClassName(const std::type_info& type) { return engine::TypeDisplayName(type); }
