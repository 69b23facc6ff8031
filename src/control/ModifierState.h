#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace control
{

/** The state of the program's modifiers at the moment of a controller event, packed into 12
    bits after a program-wide layout: each modifier number 1 to 10 is undefined, a logic shift
    (one bit) or a selector (three bits, values 0 to 7), at an offset that is the sum of the
    widths of the modifiers before it (an undefined one counting 3).

    A plain value; the layout is read and written on the message thread. */
class ModifierState
{
public:
    enum Kind : std::int32_t
    {
        undefinedKind = 0,
        logicKind = 1,
        selectorKind = 2
    };

    static constexpr std::uint32_t mask = 4095;
    static constexpr int numModifiers = 10;

    ModifierState() noexcept = default;
    explicit ModifierState (std::uint32_t bits) noexcept : state (bits & mask) {}

    /** Sets a modifier's kind; a definition that takes the layout beyond 12 bits is undone.
        Numbers outside 1 to 10 are ignored. */
    static void defineModifierKind (int modifier, Kind kind);
    static Kind getModifierKind (int modifier);
    /** Puts every modifier back to undefined. */
    static void clearLayout();

    bool getLogic (int modifier) const noexcept;
    int getSelector (int modifier) const noexcept;
    void setLogic (int modifier, bool on) noexcept;
    /** The value is taken modulo 8. */
    void setSelector (int modifier, int value) noexcept;

    std::uint32_t getBits() const noexcept { return state; }
    bool isEmpty() const noexcept { return state == 0; }
    void clear() noexcept { state = 0; }

    /** "ML1, ML4, MS10=2"; empty for the state 0. */
    juce::String toText() const;

    /** Reads the text form; false at the first token of a wrong shape (the tokens before it
        stay applied). Tokens that are neither logic nor selector are ignored. */
    bool fromText (const juce::String& text);

    /** Adds the attribute "modifiers" unless the state is 0. */
    void writeXml (juce::XmlElement& element) const;
    /** Reads the attribute "modifiers" (absent reads as empty). */
    bool readXml (const juce::XmlElement& element);

    bool operator== (const ModifierState& other) const noexcept { return state == other.state; }
    bool operator!= (const ModifierState& other) const noexcept { return state != other.state; }

private:
    static int offsetOf (int modifier) noexcept;

    std::uint32_t state = 0;
};

} // namespace control
