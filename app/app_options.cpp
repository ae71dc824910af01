/*
 * Turns the command line into an AppOptions value and holds the help text. ParseOptions walks the
 * arguments once, left to right, and an option with a value takes the argument after it as well.
 * Numbers and sizes go through helpers that accept a text only when the whole of it is used. The
 * first bad argument ends the parse with an empty result and a message in `error`, so the options
 * read before it are dropped.
 */
#include "app/app_options.h"

#include <charconv>

namespace app {

namespace {

// Refuses an empty text, an overflow, a negative number and trailing characters: for "12a" the
// parse stops at the "a", short of the end. `out` may already be changed by then, so a caller must
// not use it after a false.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// std::stod throws when there is no number or it is out of range, and the catch turns that into a
// plain false. "1.5s" uses 3 of its 4 characters and is refused.
bool ParseDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && out >= 0;
    } catch (...) {
        return false;
    }
}

// "WxH" with both sides at least 1 pixel and at most 16384.
bool ParseSize(const std::string& s, int& width, int& height) {
    // Splits at the first 'x': "1280x720" gives "1280" and "720". For "1x2x3" the second part is
    // "2x3", which ParseInt refuses, as it does an empty side.
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseInt(s.substr(0, x), w) || !ParseInt(s.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    // Written only after both sides have passed, so a refused size leaves the caller's width and
    // height as they were.
    width = w;
    height = h;
    return true;
}

}  // namespace

std::string UsageText() {
    return "Usage: brindlemoor [options]\n"
           "  --headless           run without a window, stepping exact frames of 1/60 s; only the\n"
           "                       frames looked at (a screenshot, a pixel read) are drawn\n"
           "  --draw-every-frame   headless, draw every frame all the same\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of game clock\n"
           "  --scene NAME         start in the scene NAME\n"
           "  --template PATH      show the object template PATH alone\n"
           "  --screenshot FILE    save the last frame as a PNG picture\n"
           "  --size WxH           window or offscreen size in pixels (default 1024x768)\n"
           "  --autoplay           let the built-in player play the game through\n"
           "  --device-sim         run on a simulated Android device, with its SDK and adverts\n"
           "  --data-dir DIR       keep preferences and pictures in DIR\n"
           "  --assets DIR         designer data folder (default: the source tree's assets)\n"
           "  --generated DIR      generated pictures, sounds and voices\n"
           "  --help               show this text\n";
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's own index on, so the value is not read again as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--draw-every-frame") o.drawEveryFrame = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--device-sim") o.deviceSim = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") {
            if (!value(v) || !ParseInt(v, o.frames)) {
                // `error` is already filled when the value was missing; only a value that would
                // not parse gets this text. The caller must pass `error` in empty for that to
                // work.
                if (error.empty()) error = "--frames needs a whole number";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v) || !ParseDouble(v, o.seconds)) {
                if (error.empty()) error = "--seconds needs a number";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--template") {
            if (!value(o.templatePath)) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height)) {
                if (error.empty()) error = "--size needs a size such as 1280x720";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--generated") {
            if (!value(o.generatedDir)) return std::nullopt;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
