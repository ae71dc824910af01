// Names of an enum's values, for the data files: a value may be written as its number or as its
// name. Specialise beside the enum:
//
//   template <>
//   struct engine::EnumNames<TriggerType> {
//       static constexpr std::array names{"Point", "Circle", "Range"};
//   };
//
// The i-th name stands for the value i.
#pragma once

#include <array>

namespace engine {

template <class E>
struct EnumNames {
    static constexpr std::array<const char*, 0> names{};
};

}  // namespace engine
