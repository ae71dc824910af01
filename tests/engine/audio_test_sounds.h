// Sound files made at run time for the audio tests (nothing binary is kept in the repository).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

inline void PutLE(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(i < 8 ? static_cast<char>((value >> (8 * i)) & 0xff) : '\0');
}

// A silent WAV file: 8-bit unsigned, 16-bit or 32-bit float samples.
inline std::string WavBytes(int bits, int channels, int rate, int frames) {
    const int blockAlign = channels * bits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * blockAlign);
    std::string out = "RIFF";
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, bits == 32 ? 3 : 1, 2);
    PutLE(out, static_cast<uint64_t>(channels), 2);
    PutLE(out, static_cast<uint64_t>(rate), 4);
    PutLE(out, static_cast<uint64_t>(rate * blockAlign), 4);
    PutLE(out, static_cast<uint64_t>(blockAlign), 2);
    PutLE(out, static_cast<uint64_t>(bits), 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    out.append(dataBytes, bits == 8 ? static_cast<char>(0x80) : '\0');
    return out;
}

// One Ogg page holding one packet (shorter than 255 bytes) of a logical stream.
inline std::string OggPage(uint8_t flags, uint64_t granule, uint32_t serial, uint32_t sequence, const std::string& packet) {
    std::string out = "OggS";
    out.push_back('\0');
    out.push_back(static_cast<char>(flags));
    PutLE(out, granule, 8);
    PutLE(out, serial, 4);
    PutLE(out, sequence, 4);
    PutLE(out, 0, 4);  // checksum, not read for the length
    out.push_back(1);
    out.push_back(static_cast<char>(packet.size()));
    return out + packet;
}

// The identification packet that opens a Vorbis stream.
inline std::string VorbisIdentification(int channels, int rate) {
    std::string p;
    p.push_back(1);
    p += "vorbis";
    PutLE(p, 0, 4);
    p.push_back(static_cast<char>(channels));
    PutLE(p, static_cast<uint64_t>(rate), 4);
    PutLE(p, 0, 12);
    p.push_back(static_cast<char>(0xb8));
    p.push_back(1);
    return p;
}

}  // namespace audiotest
