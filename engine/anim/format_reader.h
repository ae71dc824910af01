// Reading the animation data files (clips, controllers, skeletons): typed look-ups with a path
// for messages, and one error per bad file. Internal to the anim module.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine::animfmt {

using Json = nlohmann::json;

// The first problem found in a file; the loader logs it and gives up on the file.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    // Names where in the document the reader is ("curves[2].keys[0]") while alive.
    class Scope {
    public:
        Scope(Reader& r, std::string segment);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Reader& m_reader;
    };
    static std::string Index(std::string_view list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

    [[noreturn]] void Fail(std::string_view message) const;
    std::string Where() const;

    void ExpectObject(const Json& j, std::string_view what) const;
    // A list under `key`: empty when absent (or an error when required).
    const Json& List(const Json& obj, const char* key, bool required = false) const;
    // A table (JSON object) under `key`, or null when absent.
    const Json* Table(const Json& obj, const char* key) const;

    float Number(const Json& obj, const char* key, float fallback) const;
    float RequiredNumber(const Json& obj, const char* key) const;
    float NumberValue(const Json& v, std::string_view what) const;
    int Integer(const Json& obj, const char* key, int fallback) const;
    bool Flag(const Json& obj, const char* key, bool fallback) const;
    std::string Text(const Json& obj, const char* key, std::string fallback = {}) const;
    std::string RequiredText(const Json& obj, const char* key) const;
    // [r, g, b], [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    Color ColorValue(const Json& v) const;
    Color ColorField(const Json& obj, const char* key, Color fallback) const;

private:
    std::vector<std::string> m_path;
};

// Parses a data file and hands the document to `build`. Malformed JSON, or a FormatError thrown by
// `build`, logs one error naming the file and the place; the result is then false.
bool ReadDocument(const std::string& text, const std::string& file,
                  const std::function<void(Reader&, const Json&)>& build);

}  // namespace engine::animfmt
