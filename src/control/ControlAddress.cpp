#include "control/ControlAddress.h"

#include "control/ControlScanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"

#include <type_traits>

namespace control
{

// Addresses travel inside published states and commands, across threads and through queues.
static_assert (std::is_trivially_copyable_v<ControlAddress>);

namespace
{
constexpr std::uint32_t applicationMaximum = 0x0fffffff;
constexpr std::uint32_t modifierMaximum = 15;
constexpr std::uint32_t byteMaximum = 255;

int compareUnsigned (std::uint32_t a, std::uint32_t b) noexcept
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Bytes of 0xFF ("all") each stand for the 252 concrete values 1 to 252 ("current" and "all"
// themselves excluded).
std::uint64_t weightOfBytes (const ControlAddress::Payload& payload, int count) noexcept
{
    std::uint64_t weight = 1;
    for (int i = 0; i < count; ++i)
        if (payload.bytes[static_cast<size_t> (i)] == 0xff)
            weight *= 252;
    return weight;
}

// An integer token's value: negative numbers read as 0, numbers of 2^32 or more as 0xFFFFFFFF.
std::uint32_t readIndexNumber (std::int32_t kind, const juce::String& text)
{
    constexpr std::uint64_t saturated = 0xffffffffu;
    std::uint64_t value = 0;

    if (kind == ControlScanner::hexadecimal)
    {
        for (auto p = text.getCharPointer() + 2; !p.isEmpty(); ++p)
        {
            value = value * 16 + static_cast<std::uint64_t> (juce::CharacterFunctions::getHexDigitValue (*p));
            if (value > saturated)
                return static_cast<std::uint32_t> (saturated);
        }
        return static_cast<std::uint32_t> (value);
    }

    if (text.startsWithChar ('-'))
        return 0;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        value = value * 10 + static_cast<std::uint64_t> (*p - '0');
        if (value > saturated)
            return static_cast<std::uint32_t> (saturated);
    }
    return static_cast<std::uint32_t> (value);
}
} // namespace

class ControlAddress::InvalidSpace final : public ControlAddress::Space
{
public:
    InvalidSpace() noexcept : Space (nilSpace, "nil", ControlScanner::nilKeyword) {}

    juce::String toString (const Payload&) const override { return "@nil"; }
    bool parse (lube::TokenStream& tokens, Payload&) const override { return acceptPrefix (tokens); }
    int compare (const Payload&, const Payload&) const override { return 0; }
    void nextPayload (Payload&) const override {}
    int levelOfPayload (const Payload&) const override { return 0; }
    std::uint64_t weightOfPayload (const Payload&) const override { return 0; }
};

class ControlAddress::ApplicationSpace final : public ControlAddress::Space
{
public:
    ApplicationSpace() noexcept : Space (applicationSpace, "app", ControlScanner::appKeyword) {}

    juce::String toString (const Payload& payload) const override
    {
        return "@app" + indexToString (payload.getWord(), applicationMaximum);
    }

    bool parse (lube::TokenStream& tokens, Payload& payload) const override
    {
        std::uint32_t id = 0;
        if (!acceptPrefix (tokens) || !parseIndex (tokens, applicationMaximum, id))
            return false;

        payload.setWord (id);
        return true;
    }

    int compare (const Payload& a, const Payload& b) const override
    {
        const auto difference = static_cast<std::int64_t> (static_cast<std::int32_t> (a.getWord())) -
                                static_cast<std::int32_t> (b.getWord());
        return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
    }

    void nextPayload (Payload& payload) const override { payload.setWord (payload.getWord() + 1); }
    int levelOfPayload (const Payload& payload) const override { return payload.getWord() != 0 ? 1 : 0; }

    std::uint64_t weightOfPayload (const Payload& payload) const override
    {
        return payload.getWord() == applicationMaximum ? applicationMaximum - 3 : 1;
    }
};

class ControlAddress::CommandSpace final : public ControlAddress::Space
{
public:
    CommandSpace() noexcept : Space (commandSpace, "cmd", ControlScanner::cmdKeyword) {}

    juce::String toString (const Payload& payload) const override
    {
        return "@cmd" + indexToString (payload.bytes[0], byteMaximum) + indexToString (payload.bytes[1], byteMaximum);
    }

    bool parse (lube::TokenStream& tokens, Payload& payload) const override
    {
        std::uint32_t category = 0, command = 0;
        if (!acceptPrefix (tokens) || !parseIndex (tokens, byteMaximum, category) ||
            !parseIndex (tokens, byteMaximum, command))
            return false;

        payload = {};
        payload.bytes[0] = static_cast<std::uint8_t> (category);
        payload.bytes[1] = static_cast<std::uint8_t> (command);
        return true;
    }

    int compare (const Payload& a, const Payload& b) const override
    {
        if (const auto c = compareUnsigned (a.bytes[0], b.bytes[0]); c != 0)
            return c;
        return compareUnsigned (a.bytes[1], b.bytes[1]);
    }

    void nextPayload (Payload&) const override {}

    int levelOfPayload (const Payload& payload) const override
    {
        return payload.bytes[1] != 0 ? 3 : (payload.bytes[0] != 0 ? 2 : 0);
    }

    std::uint64_t weightOfPayload (const Payload& payload) const override { return weightOfBytes (payload, 2); }
};

namespace
{
// Modifiers and registers share one shape: a number from 1 to 15 in byte 0.
class NumberedSpace : public ControlAddress::Space
{
public:
    NumberedSpace (std::int32_t spaceIndex, const char* spaceKeyword, std::int32_t keywordToken,
                   int spaceLevel) noexcept
        : Space (spaceIndex, spaceKeyword, keywordToken), numberLevel (spaceLevel)
    {
    }

    juce::String toString (const ControlAddress::Payload& payload) const override
    {
        return juce::String ("@") + getKeyword() + indexToString (payload.bytes[0], modifierMaximum);
    }

    bool parse (lube::TokenStream& tokens, ControlAddress::Payload& payload) const override
    {
        std::uint32_t number = 0;
        if (!acceptPrefix (tokens) || !parseIndex (tokens, modifierMaximum, number))
            return false;

        payload = {};
        payload.bytes[0] = static_cast<std::uint8_t> (number);
        return true;
    }

    int compare (const ControlAddress::Payload& a, const ControlAddress::Payload& b) const override
    {
        return compareUnsigned (a.bytes[0], b.bytes[0]);
    }

    // Cycles 1 to 14: "all" (15) and anything above wrap to the first number.
    void nextPayload (ControlAddress::Payload& payload) const override
    {
        payload.bytes[0] = payload.bytes[0] >= 14 ? 1 : static_cast<std::uint8_t> (payload.bytes[0] + 1);
    }

    int levelOfPayload (const ControlAddress::Payload& payload) const override
    {
        return payload.bytes[0] != 0 ? numberLevel : 0;
    }

    std::uint64_t weightOfPayload (const ControlAddress::Payload& payload) const override
    {
        return payload.bytes[0] == modifierMaximum ? 12 : 1;
    }

private:
    int numberLevel;
};
} // namespace

class ControlAddress::ModifierSpace final : public NumberedSpace
{
public:
    ModifierSpace() noexcept : NumberedSpace (modifierSpace, "mod", ControlScanner::modKeyword, 4) {}
};

class ControlAddress::RegisterSpace final : public NumberedSpace
{
public:
    RegisterSpace() noexcept : NumberedSpace (registerSpace, "reg", ControlScanner::regKeyword, 5) {}
};

class ControlAddress::ControlSpace final : public ControlAddress::Space
{
public:
    ControlSpace() noexcept : Space (controlSpace, "ctl", ControlScanner::ctlKeyword) {}

    juce::String toString (const Payload& payload) const override
    {
        juce::String text ("@ctl");
        for (auto byte : payload.bytes)
            text << indexToString (byte, byteMaximum);
        return text;
    }

    // The prefix is optional here: four bracketed indices alone read as a control address.
    bool parse (lube::TokenStream& tokens, Payload& payload) const override
    {
        acceptPrefix (tokens);

        Payload read;
        for (auto& byte : read.bytes)
        {
            std::uint32_t value = 0;
            if (!parseIndex (tokens, byteMaximum, value))
                return false;
            byte = static_cast<std::uint8_t> (value);
        }

        payload = read;
        return true;
    }

    int compare (const Payload& a, const Payload& b) const override
    {
        for (size_t i = 0; i < a.bytes.size(); ++i)
            if (const auto c = compareUnsigned (a.bytes[i], b.bytes[i]); c != 0)
                return c;
        return 0;
    }

    // An odometer over bytes 3 to 0 in which each byte runs 1 to 253; byte 0 wraps without
    // carrying further.
    void nextPayload (Payload& payload) const override
    {
        for (int i = 3; i >= 0; --i)
        {
            auto& byte = payload.bytes[static_cast<size_t> (i)];
            if (byte <= 252)
            {
                ++byte;
                return;
            }
            byte = 1;
        }
    }

    int levelOfPayload (const Payload& payload) const override
    {
        for (int i = 3; i >= 0; --i)
            if (payload.bytes[static_cast<size_t> (i)] != 0)
                return 6 + i;
        return 0;
    }

    std::uint64_t weightOfPayload (const Payload& payload) const override { return weightOfBytes (payload, 4); }
};

//==================================================================================================
std::uint32_t ControlAddress::Payload::getWord() const noexcept
{
    return static_cast<std::uint32_t> (bytes[0]) | (static_cast<std::uint32_t> (bytes[1]) << 8) |
           (static_cast<std::uint32_t> (bytes[2]) << 16) | (static_cast<std::uint32_t> (bytes[3]) << 24);
}

void ControlAddress::Payload::setWord (std::uint32_t word) noexcept
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t> (word >> (8 * i));
}

//==================================================================================================
const ControlAddress::Space& ControlAddress::Space::get (std::int32_t index) noexcept
{
    static const InvalidSpace nil;
    static const ApplicationSpace application;
    static const CommandSpace command;
    static const ModifierSpace modifier;
    static const RegisterSpace registers;
    static const ControlSpace control;
    static const Space* const table[numSpaces] = {&nil, &application, &command, &modifier, &registers, &control};

    return index >= 0 && index < numSpaces ? *table[index] : nil;
}

bool ControlAddress::Space::acceptPrefix (lube::TokenStream& tokens) const
{
    if (tokens.peek (1) != ControlScanner::at || tokens.peek (2) != keywordKind)
        return false;

    tokens.skip();
    tokens.skip();
    return true;
}

juce::String ControlAddress::Space::indexToString (std::uint32_t value, std::uint32_t maximum)
{
    if (value == 0)
        return "[]";
    if (value == maximum - 1)
        return "[@]";
    if (value == maximum)
        return "[*]";
    return "[0x" + juce::String::toHexString (static_cast<juce::int64> (value)) + "]";
}

bool ControlAddress::Space::parseIndex (lube::TokenStream& tokens, std::uint32_t maximum, std::uint32_t& value)
{
    if (!tokens.acceptToken (ControlScanner::openBracket))
        return false;

    std::uint32_t read = 0;
    switch (tokens.peek())
    {
    case ControlScanner::closeBracket:
        tokens.skip();
        value = 0;
        return true;

    case ControlScanner::at:
        tokens.skip();
        read = maximum - 1;
        break;

    case ControlScanner::star:
        tokens.skip();
        read = maximum;
        break;

    case ControlScanner::integer:
    case ControlScanner::hexadecimal:
    {
        juce::String text;
        const auto kind = tokens.next (text);
        read = juce::jmin (readIndexNumber (kind, text), maximum);
        break;
    }

    default:
        return false;
    }

    if (!tokens.acceptToken (ControlScanner::closeBracket))
        return false;

    value = read;
    return true;
}

//==================================================================================================
ControlAddress::ControlAddress (std::uint8_t family, std::uint8_t instance, std::uint8_t group,
                                std::uint8_t control) noexcept
    : space (controlSpace)
{
    payload.bytes = {family, instance, group, control};
}

ControlAddress::ControlAddress (std::uint8_t family, std::uint8_t instance, std::uint8_t control) noexcept
    : ControlAddress (family, instance, 0, control)
{
}

ControlAddress ControlAddress::makeApplication (std::uint32_t commandId) noexcept
{
    ControlAddress address;
    address.space = applicationSpace;
    address.payload.setWord (commandId);
    return address;
}

ControlAddress ControlAddress::makeModifier (std::uint8_t number) noexcept
{
    ControlAddress address;
    address.space = modifierSpace;
    address.payload.bytes[0] = number;
    return address;
}

ControlAddress ControlAddress::makeRegister (std::uint8_t number) noexcept
{
    ControlAddress address;
    address.space = registerSpace;
    address.payload.bytes[0] = number;
    return address;
}

const ControlAddress::Space& ControlAddress::getSpaceObject() const noexcept
{
    return Space::get (space);
}

bool ControlAddress::equals (const ControlAddress& other) const noexcept
{
    return space == other.space && getSpaceObject().compare (payload, other.payload) == 0;
}

bool ControlAddress::compare (const ControlAddress& other) const noexcept
{
    if (space != other.space)
        return space < other.space;
    return getSpaceObject().compare (payload, other.payload) < 0;
}

int ControlAddress::getLevel() const noexcept
{
    return getSpaceObject().level (*this);
}

void ControlAddress::setLevel (int level, std::uint32_t value) noexcept
{
    const auto byte = static_cast<std::uint8_t> (value);

    switch (level)
    {
    case 0:
        space = nilSpace;
        break;
    case 1:
        payload.setWord (value);
        break;
    case 2:
    case 4:
    case 5:
    case 6:
        payload.bytes[0] = byte;
        break;
    case 3:
    case 7:
        payload.bytes[1] = byte;
        break;
    case 8:
        payload.bytes[2] = byte;
        break;
    case 9:
        payload.bytes[3] = byte;
        break;
    default:
        break;
    }
}

std::uint64_t ControlAddress::getWeight() const noexcept
{
    return getSpaceObject().weight (*this);
}

void ControlAddress::next() noexcept
{
    getSpaceObject().next (*this);
}

bool ControlAddress::isPattern() const noexcept
{
    if (space != controlSpace)
        return false;

    for (size_t i = 1; i < payload.bytes.size(); ++i)
        if (payload.bytes[i] >= currentByte)
            return true;
    return false;
}

juce::String ControlAddress::toString() const
{
    return getSpaceObject().toString (payload);
}

bool ControlAddress::parse (const juce::String& text)
{
    lube::StringTextSource source (text);
    lube::TokenStream tokens (source, ControlScanner::getInstance());
    return parse (tokens);
}

bool ControlAddress::parse (lube::TokenStream& tokens)
{
    for (std::int32_t index = 0; index < numSpaces; ++index)
    {
        Payload read;
        if (Space::get (index).parse (tokens, read))
        {
            space = index;
            payload = read;
            return true;
        }
    }
    return false;
}

} // namespace control
