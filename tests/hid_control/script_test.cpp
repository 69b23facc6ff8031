#include "hid_control/HidScript.h"

#include <gtest/gtest.h>

using hid_control::HidScript;
using Type = hid_control::HidScriptCommand::Type;

TEST (HidScript, ReadsEveryCommandForm)
{
    const auto script = HidScript::parse (
        "# a player is plugged in\n"
        "plug /dev/hidraw0 08e4:0162 in=21 out=65\n"
        "in /dev/hidraw0 00 01020304 0506070809 0a0b0c0d0e0f10111213 14\n"
        "in /dev/hidraw0 A7=1 B23=1 rotary=0x0010   # fields\n"
        "wait 1000\n"
        "expect /dev/hidraw0 kind=17 00 11 50\n"
        "unplug /dev/hidraw0\n");

    ASSERT_TRUE (script.error.isEmpty()) << script.error;
    ASSERT_EQ (script.commands.size(), 6u);
    const auto& plug = script.commands[0];
    EXPECT_EQ (plug.type, Type::plug);
    EXPECT_EQ (plug.path, "/dev/hidraw0");
    EXPECT_EQ (plug.vendorId, 0x08e4);
    EXPECT_EQ (plug.productId, 0x0162);
    EXPECT_EQ (plug.inLength, 21);
    EXPECT_EQ (plug.outLength, 65);

    ASSERT_EQ (script.commands[1].bytes.size(), 21u);
    EXPECT_EQ (script.commands[1].bytes[20], 0x14);
    EXPECT_EQ (script.commands[2].fields.size(), 3u);
    EXPECT_EQ (script.commands[2].fields[2].first, "rotary");
    EXPECT_EQ (script.commands[2].fields[2].second, 0x10u);
    EXPECT_EQ (script.commands[3].waitMs, 1000);
    EXPECT_EQ (script.commands[4].kind, 17);
    EXPECT_EQ (script.commands[4].bytes, (std::vector<std::uint8_t> { 0x00, 0x11, 0x50 }));
    EXPECT_EQ (script.commands[4].lineNumber, 6);
    EXPECT_EQ (script.commands[5].type, Type::unplug);

    const std::uint8_t bytes[] = { 0x00, 0x7f, 0x60 };
    EXPECT_EQ (HidScript::toHex (bytes, 3), "00 7F 60");
}

TEST (HidScript, NamesTheLineOfAFaultAndKeepsWhatCameBefore)
{
    const struct
    {
        const char* line;
    } faults[] = {
        { "plug /dev/x 08e4 in=21 out=65" },   { "plug /dev/x 08e4:0162 in=21" },  { "plug /dev/x 08e4:10162 in=21 out=65" },
        { "in /dev/x 0g" },                     { "in /dev/x 012" },                { "in /dev/x A7=1 00" },
        { "in /dev/x A7=0x1ffffffff" },         { "expect /dev/x 00 01" },          { "expect /dev/x kind=300 00" },
        { "wait" },                             { "wait 99999999999" },             { "jump /dev/x" },
        { "in /dev/x" },                        { "unplug" },                       { "expect /dev/x kind=1 A=1" },
    };

    for (const auto& fault : faults)
    {
        const auto script = HidScript::parse (juce::String ("wait 5\n\n") + fault.line + "\nwait 7\n");
        EXPECT_TRUE (script.error.startsWith ("line 3: ")) << fault.line << " -> " << script.error;
        EXPECT_EQ (script.commands.size(), 1u) << fault.line;
    }
}
