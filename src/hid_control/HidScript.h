#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace hid_control
{

/** A recorded HID session in text, one command a line ('#' starts a comment):

        plug <path> 08e4:0162 in=21 out=65
        in <path> <report in hex>            (spaces between hex bytes allowed)
        in <path> A7=1 B23=1 rotary=0x0010   (fields, applied to the path's last report)
        wait <ms>
        expect <path> kind=<k> <report in hex>   (trailing zero bytes may be left out)
        unplug <path>

    The capture tool writes this form and the tests replay it through the fake backend. */
struct HidScriptCommand
{
    enum class Type { plug, input, wait, expect, unplug };

    Type type = Type::wait;
    int lineNumber = 0;
    juce::String path;
    std::uint16_t vendorId = 0, productId = 0;
    int inLength = 0, outLength = 0;
    int waitMs = 0;
    int kind = 0;
    std::vector<std::uint8_t> bytes;
    /** Field form of an input: (name, value) in the order written. */
    std::vector<std::pair<juce::String, std::uint32_t>> fields;
};

struct HidScript
{
    std::vector<HidScriptCommand> commands;
    /** Empty when the whole text was read; otherwise "line N: ..." and commands holds the lines
        before the fault. */
    juce::String error;

    /** Reads a script (outside input: captures from real players). At most 65536 bytes per
        report and 1000000 commands; a wait is at most one hour. */
    static HidScript parse (const juce::String& text);
    /** The same from a file's bytes, which must be UTF-8. */
    static HidScript read (const void* data, size_t size);

    /** Bytes as two hex digits each, separated by spaces. */
    static juce::String toHex (const std::uint8_t* bytes, size_t length);
};

} // namespace hid_control
