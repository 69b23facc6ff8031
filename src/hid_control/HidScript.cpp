#include "hid_control/HidScript.h"

#include "core/OutsideText.h"

namespace hid_control
{

namespace
{
constexpr size_t maximumReportBytes = 65536;
constexpr size_t maximumCommands = 1000000;
constexpr int maximumWaitMs = 3600 * 1000;

bool parseNumber (const juce::String& text, std::uint32_t& value)
{
    auto digits = text;
    int base = 10;

    if (digits.startsWithIgnoreCase ("0x"))
    {
        digits = digits.substring (2);
        base = 16;
    }

    if (digits.isEmpty() || digits.length() > (base == 16 ? 8 : 10))
        return false;

    std::uint64_t v = 0;

    for (auto c : digits)
    {
        const int d = juce::CharacterFunctions::getHexDigitValue (c);

        if (d < 0 || d >= base)
            return false;

        v = v * static_cast<std::uint64_t> (base) + static_cast<std::uint64_t> (d);
    }

    if (v > 0xffffffffull)
        return false;

    value = static_cast<std::uint32_t> (v);
    return true;
}

bool appendHex (const juce::String& token, std::vector<std::uint8_t>& bytes)
{
    if (token.length() % 2 != 0)
        return false;

    for (int i = 0; i < token.length(); i += 2)
    {
        const int hi = juce::CharacterFunctions::getHexDigitValue (token[i]);
        const int lo = juce::CharacterFunctions::getHexDigitValue (token[i + 1]);

        if (hi < 0 || lo < 0 || bytes.size() >= maximumReportBytes)
            return false;

        bytes.push_back (static_cast<std::uint8_t> (hi * 16 + lo));
    }

    return true;
}

bool parseIds (const juce::String& token, std::uint16_t& vendor, std::uint16_t& product)
{
    const auto colon = token.indexOfChar (':');
    std::uint32_t v = 0, p = 0;

    if (colon <= 0 || ! parseNumber ("0x" + token.substring (0, colon), v) || ! parseNumber ("0x" + token.substring (colon + 1), p)
        || v > 0xffff || p > 0xffff)
        return false;

    vendor = static_cast<std::uint16_t> (v);
    product = static_cast<std::uint16_t> (p);
    return true;
}

bool parseLength (const juce::String& token, const char* name, int& length)
{
    std::uint32_t v = 0;

    if (! token.startsWith (name) || ! parseNumber (token.fromFirstOccurrenceOf ("=", false, false), v) || v > maximumReportBytes)
        return false;

    length = static_cast<int> (v);
    return true;
}
} // namespace

juce::String HidScript::toHex (const std::uint8_t* bytes, size_t length)
{
    juce::String text;

    for (size_t i = 0; i < length; ++i)
    {
        if (i > 0)
            text << ' ';
        text << juce::String::toHexString (static_cast<int> (bytes[i])).paddedLeft ('0', 2).toUpperCase();
    }

    return text;
}

HidScript HidScript::read (const void* data, size_t size)
{
    if (auto text = core::strictUtf8Text (data, size))
        return parse (*text);

    HidScript script;
    script.error = "line 1: not UTF-8 text";
    return script;
}

HidScript HidScript::parse (const juce::String& text)
{
    HidScript script;
    juce::StringArray lines;
    lines.addLines (text);

    for (int l = 0; l < lines.size(); ++l)
    {
        const auto fail = [&] (const juce::String& why)
        {
            script.error = "line " + juce::String (l + 1) + ": " + why;
            return script;
        };

        auto line = lines[l].upToFirstOccurrenceOf ("#", false, false).trim();

        if (line.isEmpty())
            continue;

        if (script.commands.size() >= maximumCommands)
            return fail ("too many commands");

        juce::StringArray tokens;
        tokens.addTokens (line, " \t", {});
        tokens.removeEmptyStrings();

        HidScriptCommand command;
        command.lineNumber = l + 1;
        const auto& verb = tokens[0];

        const auto needsPath = [&]
        {
            if (tokens.size() < 2)
                return false;
            command.path = tokens[1];
            return true;
        };

        if (verb == "plug")
        {
            command.type = HidScriptCommand::Type::plug;

            if (! needsPath() || tokens.size() != 5 || ! parseIds (tokens[2], command.vendorId, command.productId)
                || ! parseLength (tokens[3], "in=", command.inLength) || ! parseLength (tokens[4], "out=", command.outLength))
                return fail ("expected: plug <path> vvvv:pppp in=<n> out=<n>");
        }
        else if (verb == "unplug")
        {
            command.type = HidScriptCommand::Type::unplug;

            if (! needsPath() || tokens.size() != 2)
                return fail ("expected: unplug <path>");
        }
        else if (verb == "wait")
        {
            command.type = HidScriptCommand::Type::wait;
            std::uint32_t ms = 0;

            if (tokens.size() != 2 || ! parseNumber (tokens[1], ms) || ms > static_cast<std::uint32_t> (maximumWaitMs))
                return fail ("expected: wait <milliseconds>");

            command.waitMs = static_cast<int> (ms);
        }
        else if (verb == "in" || verb == "expect")
        {
            command.type = verb == "in" ? HidScriptCommand::Type::input : HidScriptCommand::Type::expect;

            if (! needsPath() || tokens.size() < 3)
                return fail ("expected: " + verb + " <path> ...");

            int first = 2;

            if (command.type == HidScriptCommand::Type::expect)
            {
                std::uint32_t kind = 0;

                if (! tokens[2].startsWith ("kind=") || ! parseNumber (tokens[2].substring (5), kind) || kind > 255)
                    return fail ("expected: expect <path> kind=<k> <hex>");

                command.kind = static_cast<int> (kind);
                first = 3;
            }

            for (int t = first; t < tokens.size(); ++t)
            {
                const auto& token = tokens[t];

                if (token.containsChar ('='))
                {
                    std::uint32_t value = 0;
                    const auto name = token.upToFirstOccurrenceOf ("=", false, false);

                    if (command.type != HidScriptCommand::Type::input || name.isEmpty()
                        || ! parseNumber (token.fromFirstOccurrenceOf ("=", false, false), value))
                        return fail ("bad field: " + token);

                    command.fields.push_back ({ name, value });
                }
                else if (! command.fields.empty() || ! appendHex (token, command.bytes))
                {
                    return fail ("bad hex: " + token);
                }
            }

            if (! command.fields.empty() && ! command.bytes.empty())
                return fail ("hex and fields mixed");
        }
        else
        {
            return fail ("unknown command: " + verb);
        }

        script.commands.push_back (std::move (command));
    }

    return script;
}

} // namespace hid_control
