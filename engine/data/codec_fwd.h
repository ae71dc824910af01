// The names of the data-file codecs (engine/data/codec.h) without the JSON library, for headers that
// declare a codec of their own type and define it in their source file:
//
//   template <>
//   struct engine::FieldCodec<ParticleValue> {
//       static void Read(const Json& j, ParticleValue& out, DataReader& r);
//       static void Write(const ParticleValue& v, Json& j, DataWriter& w);
//   };
//
// (References are resolved through their place in the field: a type of its own that holds
// Ref<T> values is a record, with a Bind, rather than a codec of its own.)
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;
class DataReader;
class DataWriter;

// How a designer value of type V is read from and written to the data files.
template <class V, class = void>
struct FieldCodec;
// The fields of a record type, for its `static void Bind(RecordBinder<S>&)`.
template <class S>
class RecordBinder;

}  // namespace engine
