// The preferences store. The input is the preferences file, followed (after the first NUL byte, if
// any) by a key, a text and four bytes of a float to store. Whatever the store holds after reading
// the file and setting those must come back unchanged from a save and a reload.
#include <cmath>
#include <cstring>

#include "engine/data/prefs.h"
#include "fuzz_world.h"

namespace {

bool Same(const engine::Prefs::Value& a, const engine::Prefs::Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) {
        float g = std::get<float>(b);
        return std::isnan(*f) ? std::isnan(g) : *f == g;
    }
    return a == b;
}

bool SameValues(const engine::Prefs& a, const engine::Prefs& b) {
    if (a.values().size() != b.values().size()) return false;
    for (auto ia = a.values().begin(), ib = b.values().begin(); ia != a.values().end(); ++ia, ++ib)
        if (ia->first != ib->first || !Same(ia->second, ib->second)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::World world("prefs");
    std::string_view input = fuzz::AsText(data, size);
    size_t nul = input.find('\0');
    world.folder.Write("data/prefs.json", input.substr(0, nul));
    engine::Prefs& prefs = engine::Prefs::Of(*world.e);
    prefs.Reload();
    // A damaged file was put aside; that is not kept from one input to the next.
    for (const auto& entry : std::filesystem::directory_iterator(world.folder.path() / "data"))
        if (entry.path().filename() != "prefs.json") std::filesystem::remove(entry.path());
    if (nul != std::string_view::npos) {
        std::string_view rest = input.substr(nul + 1);
        size_t split = rest.find('\0');
        std::string_view key = rest.substr(0, split);
        std::string_view value = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
        engine::Prefs::SetString(key, value);
        if (value.size() >= 4) {
            float f;
            std::memcpy(&f, value.data(), 4);
            engine::Prefs::SetFloat(std::string(key) + "#f", f);
            engine::Prefs::SetInt(std::string(key) + "#i", static_cast<int>(value.size()));
        }
    }
    engine::Prefs::Save();
    engine::Prefs reloaded(world.folder.path() / "data");
    if (!SameValues(prefs, reloaded)) __builtin_trap();
    return 0;
}
