#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace lube
{
class TokenStream;
}

namespace control
{

/** The name of everything that can be controlled: a space (application command, command
    category, modifier, register or device control) and four payload bytes whose meaning the
    space gives. The canonical text form ("@ctl[0x1][@][][0x12]") is what controller mapping
    files store.

    Reserved index values: 0 is "not given" ("[]"), the maximum M of an index is "all" ("[*]")
    and M - 1 is "current" ("[@]"). M is 0x0FFFFFFF for the application id, 15 for modifier and
    register numbers and 255 for the command and control bytes.

    A plain, trivially copyable value: copy it freely between threads. All nil addresses are
    equal, whatever their payload. */
class ControlAddress
{
public:
    enum SpaceIndex : std::int32_t
    {
        nilSpace = 0,
        applicationSpace = 1,
        commandSpace = 2,
        modifierSpace = 3,
        registerSpace = 4,
        controlSpace = 5,
        numSpaces = 6
    };

    /** The family byte of a control-space address: which kind of device owns the control. */
    enum Family : std::uint8_t
    {
        player = 1,
        mixer = 2,
        syncTools = 3,
        tracker = 4,
        audioController = 5,
        fx = 6,
        sampler = 7,
        recorder = 8,
        video = 9
    };

    /** Reserved byte values of the control space. */
    static constexpr std::uint8_t currentByte = 0xfe;
    static constexpr std::uint8_t allByte = 0xff;

    /** The four payload bytes; byte 0 is the lowest byte of the payload read as one word. */
    struct Payload
    {
        std::array<std::uint8_t, 4> bytes{};

        std::uint32_t getWord() const noexcept;
        void setWord (std::uint32_t word) noexcept;
    };

    class Space;
    class InvalidSpace;
    class ApplicationSpace;
    class CommandSpace;
    class ModifierSpace;
    class RegisterSpace;
    class ControlSpace;

    /** The nil address. */
    ControlAddress() noexcept = default;

    /** A control-space address. */
    ControlAddress (std::uint8_t family, std::uint8_t instance, std::uint8_t group, std::uint8_t control) noexcept;
    /** A control-space address with group 0. */
    ControlAddress (std::uint8_t family, std::uint8_t instance, std::uint8_t control) noexcept;

    static ControlAddress makeApplication (std::uint32_t commandId) noexcept;
    static ControlAddress makeModifier (std::uint8_t number) noexcept;
    static ControlAddress makeRegister (std::uint8_t number) noexcept;

    void assign (const ControlAddress& other) noexcept { *this = other; }

    std::int32_t getSpace() const noexcept { return space; }
    const Space& getSpaceObject() const noexcept;
    std::uint32_t getPayloadWord() const noexcept { return payload.getWord(); }
    const Payload& getPayload() const noexcept { return payload; }

    std::uint8_t getFamily() const noexcept { return payload.bytes[0]; }
    std::uint8_t getInstance() const noexcept { return payload.bytes[1]; }
    std::uint8_t getGroup() const noexcept { return payload.bytes[2]; }
    std::uint8_t getControl() const noexcept { return payload.bytes[3]; }
    void setInstance (std::uint8_t instance) noexcept { payload.bytes[1] = instance; }
    void setControl (std::uint8_t control) noexcept { payload.bytes[3] = control; }

    bool equals (const ControlAddress& other) const noexcept;
    /** True when this address sorts before the other: by space, then by the space's order of
        payloads. */
    bool compare (const ControlAddress& other) const noexcept;

    bool operator== (const ControlAddress& other) const noexcept { return equals (other); }
    bool operator!= (const ControlAddress& other) const noexcept { return !equals (other); }
    bool operator<(const ControlAddress& other) const noexcept { return compare (other); }

    /** How far the payload is filled: 0 (nothing), app 1, cat 2, cmd 3, mod 4, reg 5, fam 6,
        dev 7, grp 8, ctl 9. */
    int getLevel() const noexcept;
    /** Writes the payload part of a level: 0 makes the address nil, 1 sets the whole
        application id, 2, 4, 5 and 6 byte 0, 3 and 7 byte 1, 8 byte 2, 9 byte 3. The space is
        left as it is (build an address of the wanted space first). */
    void setLevel (int level, std::uint32_t value) noexcept;

    /** How many concrete addresses this one stands for ("current" counts as one). */
    std::uint64_t getWeight() const noexcept;
    /** Replaces the payload by its successor in the space's enumeration order. */
    void next() noexcept;

    /** A control-space address with a "current" or "all" instance, group or control byte. */
    bool isPattern() const noexcept;

    /** The canonical text, for example "@ctl[0x1][@][*][0x2]" or "@nil". */
    juce::String toString() const;

    /** Reads a canonical text. On failure the address keeps its old value. Tokens after a
        complete address are not examined. */
    bool parse (const juce::String& text);
    /** Reads an address from an open stream and leaves the stream after it. Tokens read by a
        space whose parse then fails stay consumed. */
    bool parse (lube::TokenStream& tokens);

private:
    std::int32_t space = nilSpace;
    Payload payload;
};

/** One space of addresses: how its payload is ordered, enumerated, weighed, written and read.
    The six spaces are stateless objects in a fixed table; each knows its own index. */
class ControlAddress::Space
{
public:
    virtual ~Space() = default;

    void next (ControlAddress& address) const { nextPayload (address.payload); }
    int level (const ControlAddress& address) const { return levelOfPayload (address.payload); }
    std::uint64_t weight (const ControlAddress& address) const { return weightOfPayload (address.payload); }

    /** The canonical text of an address of this space with the given payload. */
    virtual juce::String toString (const Payload& payload) const = 0;
    /** Reads the space's prefix and indices; true when the tokens form an address of this
        space. */
    virtual bool parse (lube::TokenStream& tokens, Payload& payload) const = 0;
    /** Negative, 0 or positive. */
    virtual int compare (const Payload& a, const Payload& b) const = 0;

    virtual void nextPayload (Payload& payload) const = 0;
    virtual int levelOfPayload (const Payload& payload) const = 0;
    virtual std::uint64_t weightOfPayload (const Payload& payload) const = 0;

    std::int32_t getIndex() const noexcept { return index; }
    /** "nil", "app", "cmd", "mod", "reg" or "ctl". */
    const char* getKeyword() const noexcept { return keyword; }

    /** The space of an index (0 to 5); the nil space for any other index. */
    static const Space& get (std::int32_t index) noexcept;

protected:
    Space (std::int32_t spaceIndex, const char* spaceKeyword, std::int32_t keywordToken) noexcept
        : index (spaceIndex), keyword (spaceKeyword), keywordKind (keywordToken)
    {
    }

    /** Consumes "@" and the keyword only when both are next. */
    bool acceptPrefix (lube::TokenStream& tokens) const;

    /** Writes one index: "[]", "[@]", "[*]" or "[0x..]". */
    static juce::String indexToString (std::uint32_t value, std::uint32_t maximum);
    /** Reads one bracketed index limited to the maximum. A token that fails the index is left
        in the stream. */
    static bool parseIndex (lube::TokenStream& tokens, std::uint32_t maximum, std::uint32_t& value);

private:
    std::int32_t index;
    const char* keyword;
    std::int32_t keywordKind;

    JUCE_DECLARE_NON_COPYABLE (Space)
};

} // namespace control
