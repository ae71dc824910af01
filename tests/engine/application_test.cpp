/*
 * Feeds OpenURL a table of addresses and checks which ones get through. With browser launching
 * switched off, the outcome is read from lastOpenedUrl: an accepted address replaces it, while a
 * refused one leaves it as it was and logs a warning.
 */
#include "test_fixture.h"

#include "engine/app/application.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

class ApplicationTest : public EngineTest {};

TEST_F(ApplicationTest, OpenURLTakesWebStoreAndMailAddressesWithoutControlCharacters) {
    E();
    struct Case {
        // A std::string rather than a C string, so that the last case can hold a zero byte: its
        // explicit length of 22 counts the 20 characters before the zero, the zero itself and the
        // x.
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/kids?lang=en", true},
        {"HTTP://example.org", true},
        {"market://details?id=org.example.story", true},
        {"market:details?id=org.example.story", true},
        {"mailto:hello@example.org?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        // A control character or DEL is refused whatever the scheme: a line break in a mail address
        // would add headers, in a web address it splits the request.
        {"mailto:a@b\nBcc: c@d", false},
        {"mailto:a@b\rBcc: c@d", false},
        {"market:details?id=x\ty", false},
        {"market://details?id=x\x1b", false},
        {"https://example.org/\x7f", false},
        {"http://example.org/a\x7f" "b", false},
        {"mailto:a@b\x7f", false},
        {std::string("https://example.org/\0x", 22), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Application::Of(E()).SetLaunchBrowser(false);
        std::string before = Application::Of(E()).lastOpenedUrl();
        // Otherwise a warning left from an earlier case would pass for this one's.
        log.Clear();
        Application::OpenURL(c.url);
        if (c.opens) {
            EXPECT_EQ(Application::Of(E()).lastOpenedUrl(), c.url);
        } else {
            EXPECT_EQ(Application::Of(E()).lastOpenedUrl(), before);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "Refusing to open")) << log.Dump();
        }
    }
}

}  // namespace
