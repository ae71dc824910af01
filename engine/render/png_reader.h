// A fast reader for the plain PNG pictures the game ships: 8-bit RGBA or RGB, not interlaced,
// with no palette, transparency, gamma or colour-profile chunks. The whole stream is inflated at
// once and unfiltered in place, several times faster than the general decoder on large pictures.
#pragma once

#include <optional>
#include <string_view>

#include "engine/render/image_codec.h"

namespace engine {

// The picture, bottom row first; nothing when the bytes are not such a plain PNG or are damaged
// (the caller then hands them to the general decoder, which reads every other kind).
std::optional<PixelImage> ReadPlainPng(std::string_view bytes);

}  // namespace engine
