// A 64-bit FNV-1a hash: the seed of a sound's variations and the fingerprint in the stamps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace assetgen {

class Hasher {
public:
    Hasher& Add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            m_value ^= c;
            m_value *= 0x100000001b3ull;
        }
        // A separator, so that ("ab", "c") and ("a", "bc") differ.
        m_value ^= 0xff;
        m_value *= 0x100000001b3ull;
        return *this;
    }
    Hasher& Add(const char* text) { return Add(std::string_view(text)); }
    Hasher& Add(const std::string& text) { return Add(std::string_view(text)); }
    Hasher& Add(double v) { return Add(std::string_view(std::to_string(v))); }
    Hasher& Add(int v) { return Add(std::string_view(std::to_string(v))); }
    uint64_t value() const { return m_value; }
    std::string Hex() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(m_value));
        return buf;
    }

private:
    uint64_t m_value = 0xcbf29ce484222325ull;
};

inline uint64_t HashOf(std::string_view bytes) { return Hasher().Add(bytes).value(); }

}  // namespace assetgen
