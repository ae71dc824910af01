/*
 * Fetches typed values from a JSON document and turns the first mismatch into one logged line.
 * Callers open Scope objects as they descend, which keeps a path in the Reader, and Fail puts that
 * path in front of its message and throws. The exception passes through the caller's build
 * function to ReadDocument, which logs it and returns false. Optional look-ups give the fallback
 * for an absent key and for an explicit null alike, while the required ones reject both.
 */
#include "engine/anim/format_reader.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/data/serialize.h"

namespace engine::animfmt {

Reader::Scope::Scope(Reader& r, std::string segment) : m_reader(r) { r.m_path.push_back(std::move(segment)); }
// Pops whatever segment is last, so scopes must end in the reverse order of their creation, as
// nested local variables do.
Reader::Scope::~Scope() { m_reader.m_path.pop_back(); }

std::string Reader::Where() const {
    std::string out;
    for (const std::string& s : m_path) {
        // A segment that starts with a bracket joins without a dot: "keys" and "[0]" give
        // "keys[0]", while "states[2]" and "clip" give "states[2].clip".
        if (!out.empty() && !s.starts_with('[')) out += '.';
        out += s.empty() ? "\"\"" : s;  // a key that is the empty text
    }
    return out.empty() ? "top level" : out;
}

// The path is put into the message here because unwinding destroys the scopes before a handler
// runs.
void Reader::Fail(std::string_view message) const { throw FormatError(Where() + ": " + std::string(message)); }

void Reader::ExpectObject(const Json& j, std::string_view what) const {
    if (!j.is_object()) Fail(std::string(what) + " must be a record { ... }, found " + j.type_name());
}

const Json& Reader::List(const Json& obj, const char* key, bool required) const {
    // Static because a reference to it is returned and must outlive the call.
    static const Json kEmpty = Json::array();
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        if (required) Fail(std::string("\"") + key + "\" is missing");
        return kEmpty;
    }
    if (!it->is_array()) Fail(std::string("\"") + key + "\" must be a list [ ... ], found " + it->type_name());
    return *it;
}

// The pointer refers into obj, so it is valid only as long as the document is alive and unchanged.
const Json* Reader::Table(const Json& obj, const char* key) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    if (!it->is_object()) Fail(std::string("\"") + key + "\" must be a record { ... }, found " + it->type_name());
    return &*it;
}

float Reader::NumberValue(const Json& v, std::string_view what) const {
    if (!v.is_number()) Fail(std::string(what) + " must be a number, found " + v.type_name());
    double d = v.get<double>();
    // The bound lies well below the largest float, about 3.4e38, so the narrowing below cannot
    // overflow to infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) Fail(std::string(what) + " is out of range");
    return static_cast<float>(d);
}

float Reader::Number(const Json& obj, const char* key, float fallback) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    return NumberValue(*it, std::string("\"") + key + "\"");
}

float Reader::RequiredNumber(const Json& obj, const char* key) const {
    auto it = obj.find(key);
    if (it == obj.end()) Fail(std::string("\"") + key + "\" is missing");
    return NumberValue(*it, std::string("\"") + key + "\"");
}

int Reader::Integer(const Json& obj, const char* key, int fallback) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    // Goes by how the number is written: 2 passes, but 2.0 is parsed as a floating-point value and
    // rejected.
    if (!it->is_number_integer()) Fail(std::string("\"") + key + "\" must be a whole number, found " + it->dump());
    long long v = it->get<long long>();
    // The range is symmetric, so -2147483648 is refused although an int could hold it.
    if (v < -2147483647LL || v > 2147483647LL) Fail(std::string("\"") + key + "\" is out of range");
    return static_cast<int>(v);
}

bool Reader::Flag(const Json& obj, const char* key, bool fallback) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) Fail(std::string("\"") + key + "\" must be true or false, found " + it->type_name());
    return it->get<bool>();
}

std::string Reader::Text(const Json& obj, const char* key, std::string fallback) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_string()) Fail(std::string("\"") + key + "\" must be a text, found " + it->type_name());
    return it->get<std::string>();
}

std::string Reader::RequiredText(const Json& obj, const char* key) const {
    auto it = obj.find(key);
    // A null value is not missing here; it fails the type check below and is reported as null.
    if (it == obj.end()) Fail(std::string("\"") + key + "\" is missing");
    if (!it->is_string()) Fail(std::string("\"") + key + "\" must be a text, found " + it->type_name());
    return it->get<std::string>();
}

Color Reader::ColorValue(const Json& v) const {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            char* end = nullptr;
            // Without a leading '#', end stays null and the text falls through to the error. With
            // one, end must reach the terminator, so a stray character after the digits is refused
            // too.
            unsigned long x = s[0] == '#' ? std::strtoul(s.c_str() + 1, &end, 16) : 0;
            if (end && *end == '\0') {
                // Six digits get an opaque alpha appended: "#FF8000" becomes 0xFF8000FF, which
                // unpacks to 1, about 0.502, 0 and 1.
                if (s.size() == 7) x = (x << 8) | 0xff;
                return {((x >> 24) & 0xff) / 255.0f, ((x >> 16) & 0xff) / 255.0f, ((x >> 8) & 0xff) / 255.0f,
                        (x & 0xff) / 255.0f};
            }
        }
        Fail("a colour must be \"#RRGGBB\" or \"#RRGGBBAA\", found '" + s + "'");
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail("a colour must be [r, g, b, a] or \"#RRGGBBAA\"");
    // A list of three leaves the last entry, alpha, at 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) c[i] = NumberValue(v[i], "a colour channel");
    return {c[0], c[1], c[2], c[3]};
}

Color Reader::ColorField(const Json& obj, const char* key, Color fallback) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    // Scope changes the path, hence the cast in a const method; its destructor restores the path
    // on return or throw.
    Scope s(const_cast<Reader&>(*this), key);
    return ColorValue(*it);
}

bool ReadDocument(const std::string& text, const std::string& file,
                  const std::function<void(Reader&, const Json&)>& build) {
    auto doc = ParseJson(text, file);
    if (!doc) return false;  // ParseJson logged the place
    Reader reader;
    try {
        // find() on a JSON value that is not an object returns end(), so without this check a list
        // at the root would look like a record with no keys.
        reader.ExpectObject(*doc, "the file");
        build(reader, *doc);
        return true;
    } catch (const FormatError& e) {
        // The message already begins with the place, added by Fail, so only the file name goes in
        // front.
        Log::Error(file + ": " + e.what());
    } catch (const std::exception& e) {
        Log::Error(file + ": " + reader.Where() + ": " + e.what());
    }
    return false;
}

}  // namespace engine::animfmt
