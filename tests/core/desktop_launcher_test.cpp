#include "core/DesktopLauncher.h"

#include <gtest/gtest.h>

namespace
{

TEST (DesktopLauncher, OnlyWebAddressesWithAHostPassTheWebCheck)
{
    struct Case
    {
        const char* address;
        bool web;
    };

    const Case cases[] = {
        { "http://example.com/download", true },
        { "https://example.com", true },
        { "HTTPS://Example.com/a?b=c%20d", true },
        { "http://127.0.0.1:8080/x", true },

        // Other schemes name local programs, files or handlers.
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://example.com/", false },
        { "httpx://example.com", false },
        { "mailto:someone@example.com", false },

        // No host, or not an address at all.
        { "http:", false },
        { "http:example.com", false },
        { "http:///etc/passwd", false },
        { "http://", false },
        { "", false },
        { "example.com", false },
        { "/usr/bin/xterm", false },
        { "-e http://example.com", false },

        // Texts that a shell or the opener could read as more than one address.
        { " http://example.com", false },
        { "http://example.com/$(id)`id`\"'", true },  // one argument, no shell: harmless
        { "http://example.com/a b", false },
        { "http://example.com/\nfile:///etc/passwd", false },
        { "http://example.com/\tx", false },
        { "http://example.com/\x7f", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (core::isWebAddress (c.address), c.web) << "\"" << c.address << "\"";
}

TEST (DesktopLauncher, SchemeCheckComparesTheWholeSchemeWithoutCase)
{
    const juce::StringArray local { "http", "https", "file" };

    EXPECT_TRUE (core::hasAllowedScheme ("file:///home/user/track.mp3", local));
    EXPECT_TRUE (core::hasAllowedScheme ("FILE:/home/user/a", local));
    EXPECT_FALSE (core::hasAllowedScheme ("files:///home", local));
    EXPECT_FALSE (core::hasAllowedScheme ("fil:///home", local));
    EXPECT_FALSE (core::hasAllowedScheme ("1http://example.com", local));
    EXPECT_FALSE (core::hasAllowedScheme ("ht tp://example.com", local));
    EXPECT_FALSE (core::hasAllowedScheme (":http", local));
    EXPECT_FALSE (core::hasAllowedScheme ("http://example.com", {}));
}

TEST (DesktopLauncher, NothingIsStartedForRefusedOrEmptyTexts)
{
    EXPECT_FALSE (core::openWebAddress ("file:///etc/passwd"));
    EXPECT_FALSE (core::openWebAddress (""));
    EXPECT_FALSE (core::openWithDesktop (""));
    EXPECT_FALSE (core::launchDetached ({}));
}

} // namespace
