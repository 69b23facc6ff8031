#include "program/Version.h"

#include <gtest/gtest.h>

using program::Version;

TEST (Version, TextFormsOfEachStage)
{
    struct Case
    {
        Version version;
        const char* plain;
        const char* numeric;
        const char* display;
    };

    const Case cases[] = {
        { { 3, 2, 0, "Release" }, "3.2.0", "3.2.0.3", "3.2.0 " },       // a release's display form ends in a blank
        { { 3, 2, 1, "Release" }, "3.2.1", "3.2.1.3", "3.2.1 " },
        { { 3, 2, 0, "Beta2" }, "3.2.0", "3.2.0.1.2", "3.2.0 Beta2" },
        { { 3, 2, 0, "Beta" }, "3.2.0", "3.2.0.1", "3.2.0 Beta" },
        { { 3, 1, 4, "Alpha3" }, "3.1.4", "3.1.4.0.3", "3.1.4 Alpha3" },
        { { 4, 0, 0, "RC1" }, "4.0.0", "4.0.0.2.1", "4.0.0 RC1" },
        { { 4, 0, 0, "Preview5" }, "4.0.0", "4.0.0.1.5", "4.0.0 Preview5" },  // counts as beta
        { { 3, 2, 0, "" }, "3.2.0", "3.2.0.", "3.2.0 " },              // an unknown stage has no code
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.version.toString (false, false), c.plain);
        EXPECT_EQ (c.version.toString (true, true), c.numeric);
        EXPECT_EQ (c.version.toString (true, false), c.display);
    }
}

TEST (Version, StageTestsAndNames)
{
    const Version beta (3, 2, 0, "Beta2");
    EXPECT_TRUE (beta.isBeta());
    EXPECT_FALSE (beta.isRelease());
    EXPECT_EQ (beta.getStageName (true), "Beta2");
    EXPECT_EQ (beta.getStageName (false), "Beta");

    EXPECT_TRUE (Version (1, 0, 0, "Preview").isBeta());
    EXPECT_FALSE (Version (1, 0, 0, "beta").isBeta());  // case-sensitive
    EXPECT_EQ (Version (1, 0, 0, "RC2").getStageName (false), "RC");
    EXPECT_EQ (Version (1, 0, 0, "Release").getStageName (false), "");
}

TEST (Version, FromStringReadsTheNumericForm)
{
    const auto twoNumbers = Version::fromString ("3.2");
    EXPECT_EQ (twoNumbers, Version (3, 2, 0, "Release"));
    EXPECT_EQ (twoNumbers.getStage(), "");
    EXPECT_EQ (twoNumbers.toString (true, true), "3.2.0.");

    const auto release = Version::fromString ("3.2.0.3");
    EXPECT_TRUE (release.isRelease());
    EXPECT_EQ (release.toString (true, true), "3.2.0.3");

    struct Case
    {
        const char* text;
        const char* stage;
    };

    const Case cases[] = {
        { "3.2.0.0", "Alpha" }, { "3.2.0.1.2", "Beta2" }, { "3.2.0.2.1", "RC1" },
        { "3.2.0.7", "Release" }, { "3.2.0.x", "Alpha" },  // not a number counts as 0
    };

    for (const auto& c : cases)
    {
        const auto v = Version::fromString (c.text);
        EXPECT_EQ (v.getStage(), c.stage) << c.text;
        EXPECT_EQ (v, Version (3, 2, 0, {})) << c.text;
    }

    // The numeric text reads back to the same version and stage.
    for (const auto& v : { Version (5, 12, 3, "Beta4"), Version (0, 0, 9, "Alpha"), Version (3, 2, 0, "Release") })
        EXPECT_EQ (Version::fromString (v.toString (true, true)).toString (true, false), v.toString (true, false));

    EXPECT_EQ (Version::fromString ("12abc.3").getMajor(), 12);
    EXPECT_EQ (Version::fromString (""), Version (0, 0, 0, {}));
}

TEST (Version, EqualityIgnoresTheStage)
{
    EXPECT_EQ (Version (3, 2, 0, "Beta1"), Version (3, 2, 0, "Release"));
    EXPECT_NE (Version (3, 2, 0, "Release"), Version (3, 2, 1, "Release"));
    EXPECT_NE (Version (3, 2, 0, "Release"), Version (3, 1, 0, "Release"));
}
