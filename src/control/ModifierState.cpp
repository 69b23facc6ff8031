#include "control/ModifierState.h"

#include <array>

namespace control
{

namespace
{
std::array<ModifierState::Kind, ModifierState::numModifiers + 1> layout {};

bool isModifierNumber (int modifier) noexcept
{
    return modifier >= 1 && modifier <= ModifierState::numModifiers;
}

int widthOf (ModifierState::Kind kind) noexcept
{
    return kind == ModifierState::logicKind ? 1 : 3;
}

int definedWidth() noexcept
{
    int total = 0;

    for (int n = 1; n <= ModifierState::numModifiers; ++n)
        if (layout[(size_t) n] != ModifierState::undefinedKind)
            total += widthOf (layout[(size_t) n]);

    return total;
}
} // namespace

void ModifierState::defineModifierKind (int modifier, Kind kind)
{
    if (! isModifierNumber (modifier))
        return;

    const auto previous = layout[(size_t) modifier];
    layout[(size_t) modifier] = kind;

    if (definedWidth() > 12)
        layout[(size_t) modifier] = previous;
}

ModifierState::Kind ModifierState::getModifierKind (int modifier)
{
    return isModifierNumber (modifier) ? layout[(size_t) modifier] : undefinedKind;
}

void ModifierState::clearLayout()
{
    layout.fill (undefinedKind);
}

int ModifierState::offsetOf (int modifier) noexcept
{
    int offset = 0;

    for (int n = 1; n < modifier && n <= numModifiers; ++n)
        offset += widthOf (layout[(size_t) n]);

    return offset;
}

bool ModifierState::getLogic (int modifier) const noexcept
{
    const auto offset = offsetOf (modifier);
    return offset < 12 && ((state >> offset) & 1u) != 0;
}

int ModifierState::getSelector (int modifier) const noexcept
{
    const auto offset = offsetOf (modifier);
    return offset < 12 ? static_cast<int> ((state >> offset) & 7u) : 0;
}

void ModifierState::setLogic (int modifier, bool on) noexcept
{
    const auto offset = offsetOf (modifier);

    if (offset >= 12)
        return;

    state &= ~(1u << offset) & mask;

    if (on)
        state |= (1u << offset) & mask;
}

void ModifierState::setSelector (int modifier, int value) noexcept
{
    const auto offset = offsetOf (modifier);

    if (offset >= 12)
        return;

    state &= ~(7u << offset) & mask;
    state |= ((static_cast<std::uint32_t> (value) & 7u) << offset) & mask;
}

juce::String ModifierState::toText() const
{
    if (state == 0)
        return {};

    juce::StringArray tokens;

    for (int n = 1; n <= numModifiers; ++n)
    {
        const auto kind = layout[(size_t) n];

        if (kind == logicKind && getLogic (n))
            tokens.add ("ML" + juce::String (n));
        else if (kind == selectorKind && getSelector (n) != 0)
            // Two digits: the reading takes a one-digit "MS3=" for the selector 10 and no
            // other one-digit number.
            tokens.add ("MS" + juce::String (n).paddedLeft ('0', 2) + "=" + juce::String (getSelector (n)));
    }

    return tokens.joinIntoString (", ");
}

bool ModifierState::fromText (const juce::String& text)
{
    state = 0;

    for (auto rest = text.trim(); rest.isNotEmpty();)
    {
        const auto comma = rest.indexOfChar (',');
        const auto token = (comma < 0 ? rest : rest.substring (0, comma)).trim();
        rest = comma < 0 ? juce::String() : rest.substring (comma + 1).trim();

        if (token.length() < 3 || token[0] != 'M')
            return false;

        // Digits only, and few of them: a long run must not wrap into the valid range.
        const auto numberText = token.substring (2).upToFirstOccurrenceOf ("=", false, false);

        if (numberText.isEmpty() || numberText.length() > 2 || ! numberText.containsOnly ("0123456789"))
            return false;

        const auto number = numberText.getIntValue();

        if (! isModifierNumber (number))
            return false;

        const auto kindCharacter = token[1];

        if (kindCharacter == 'L')
        {
            // A shift named for a modifier the layout gives another kind would set bits of
            // that modifier which no text can name again.
            if (token.length() != 3 || getModifierKind (number) != logicKind)
                return false;

            setLogic (number, true);
        }
        else if (kindCharacter == 'S')
        {
            // "MS3=" is the short name of the selector 10; every other number has two digits.
            const bool shortTen = numberText.length() == 1 && number == 3;
            const auto equalsAt = shortTen ? 3 : 4;

            if (token.length() != equalsAt + 2 || token[equalsAt] != '=')
                return false;

            const auto digit = token[equalsAt + 1];

            const auto selector = shortTen ? 10 : number;

            if (digit < '0' || digit > '7' || getModifierKind (selector) != selectorKind)
                return false;

            setSelector (selector, static_cast<int> (digit - '0'));
        }
    }

    return true;
}

void ModifierState::writeXml (juce::XmlElement& element) const
{
    if (const auto text = toText(); text.isNotEmpty())
        element.setAttribute ("modifiers", text);
}

bool ModifierState::readXml (const juce::XmlElement& element)
{
    return fromText (element.getStringAttribute ("modifiers").trim());
}

} // namespace control
