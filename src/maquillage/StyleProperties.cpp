#include "maquillage/StyleProperties.h"

#include <map>

#include "maquillage/SkinSource.h"

#include "core/OutsideText.h"

#include <cmath>

#include <limits>

namespace maquillage
{

namespace stylevalues
{

namespace
{
KeyStateProbe& keyStateProbe()
{
    static KeyStateProbe probe;
    return probe;
}

bool isKeyHeld (const juce::KeyPress& key)
{
    if (auto& probe = keyStateProbe())
        return probe (key);

    if (! key.isValid() || ! juce::KeyPress::isKeyCurrentlyDown (key.getKeyCode()))
        return false;

    // Shift, control and alt must match exactly; other keys held do not matter.
    constexpr int compared = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                             | juce::ModifierKeys::altModifier;
    const auto held = juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags() & compared;
    return held == (key.getModifiers().getRawFlags() & compared);
}

/** The leading decimal integer, saturating instead of overflowing. */
int leadingInteger (juce::String::CharPointerType p) noexcept
{
    p.incrementToEndOfWhitespace();

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    std::int64_t value = 0;

    while (p.isDigit())
    {
        value = value * 10 + (*p - '0');

        if (value > (std::int64_t) std::numeric_limits<int>::max() + 1)
            value = (std::int64_t) std::numeric_limits<int>::max() + 1;

        ++p;
    }

    if (negative)
        return (int) -value;

    return (int) std::min<std::int64_t> (value, std::numeric_limits<int>::max());
}

const char* const cursorNames[] = {
    "NoCursor", "NormalCursor", "WaitCursor", "IBeamCursor", "CrosshairCursor", "CopyingCursor",
    "PointingHandCursor", "DraggingHandCursor", "LeftRightResizeCursor", "UpDownResizeCursor",
    "UpDownLeftRightResizeCursor", "TopEdgeResizeCursor", "BottomEdgeResizeCursor", "LeftEdgeResizeCursor",
    "RightEdgeResizeCursor", "TopLeftCornerResizeCursor", "TopRightCornerResizeCursor",
    "BottomLeftCornerResizeCursor", "BottomRightCornerResizeCursor",
};

const char* const alignmentNames[] = {
    "left top", "left center", "left bottom", "right top", "right center", "right bottom",
    "center top", "center center", "center bottom",
};

const char* const positioningNames[] = { "absolute", "top", "bottom", "left", "right", "center" };
const char* const repeatNames[] = { "no-repeat", "repeat", "repeat-x", "repeat-y", "sliced-x", "sliced-y" };

template <std::size_t N>
int indexIn (const char* const (&names)[N], const juce::String& text) noexcept
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i])
            return (int) i;

    return -1;
}
} // namespace

void setKeyStateProbe (KeyStateProbe probe)
{
    keyStateProbe() = std::move (probe);
}

int parseInteger (const juce::String& text) noexcept
{
    return leadingInteger (text.getCharPointer());
}

float parseReal (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    p.incrementToEndOfWhitespace();

    if (! (p.isDigit() || *p == '-' || *p == '+' || *p == '.'))
        return 0.0f;

    const auto value = core::doubleFromText (juce::String (p));
    return std::isfinite (value) && std::abs (value) <= std::numeric_limits<float>::max() ? (float) value : 0.0f;
}

juce::uint32 parseColour (const juce::String& text) noexcept
{
    juce::uint32 value = 0;

    for (auto c : text)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (c);

        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;   // only the last eight digits remain
    }

    return value;
}

juce::String colourToText (juce::uint32 argb)
{
    return juce::String::toHexString ((juce::int64) argb).paddedLeft ('0', 8).toUpperCase();
}

bool parseSize (const juce::String& raw, StyleSize& size)
{
    const auto text = raw.trim();

    if (text.isEmpty())
        return false;

    if (text.endsWithChar ('%'))
        size = { SizeUnit::percent, parseInteger (text) };
    else if (text == "auto")
        size = { SizeUnit::percent, StyleSize::autoMarker };
    else if (text == "children")
        size = { SizeUnit::children, StyleSize::childrenMarker };
    else if (text.endsWithChar ('W') || text.endsWithChar ('H'))
        size = { SizeUnit::relative, parseInteger (text.trimCharactersAtEnd ("WH%")) };
    else if (text == "text")
        size = { SizeUnit::text, StyleSize::textMarker };
    else
        size = { SizeUnit::pixels, parseInteger (text.trimCharactersAtEnd ("px")) };

    return true;
}

StyleFlag parseFlag (const juce::String& raw)
{
    StyleFlag flag;
    auto text = raw;

    if (text.endsWithChar ('!'))
    {
        flag.important = true;
        text = text.trimCharactersAtEnd ("!");
    }

    if (text == "true")
        flag.value = true;
    else if (text == "false")
        flag.value = false;
    else
    {
        const bool negated = text.startsWithChar ('!');
        const auto description = text.trimCharactersAtStart ("!");
        flag.value = isKeyHeld (juce::KeyPress::createFromDescription (description)) != negated;
    }

    flag.importantValue = flag.important && flag.value;
    return flag;
}

bool parseAlignment (const juce::String& text, StyleAlignment& alignment)
{
    if (text == "center")
    {
        alignment = 7;
        return true;
    }

    const auto index = indexIn (alignmentNames, text);

    if (index >= 0)
        alignment = index;

    return index >= 0;
}

int parsePositioning (const juce::String& text) noexcept
{
    return juce::jmax (0, indexIn (positioningNames, text));
}

int parseRepeat (const juce::String& text) noexcept
{
    return juce::jmax (0, indexIn (repeatNames, text));
}

StyleImageMap parseImageMap (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, false);
    tokens.removeEmptyStrings();

    StyleImageMap map;

    for (const auto& token : tokens)
        map.push_back (parseInteger (token));

    return map;
}

juce::StringArray parseEffectList (const juce::String& text)
{
    juce::StringArray items;
    int start = 0;

    for (;;)
    {
        const auto comma = text.indexOfChar (start, ',');

        if (comma < 0)
        {
            items.add (text.substring (start));
            return items;
        }

        items.add (text.substring (start, comma));
        start = comma + 1;
    }
}

void parseCursor (const juce::String& text, StyleCursor& cursor)
{
    cursor.imagePath = {};

    const auto type = indexIn (cursorNames, text);

    if (type >= 0)
        cursor.type = type;
    else if (text == "FromParent")
        cursor.fromParent = true;
    else
        cursor.imagePath = text;
}

} // namespace stylevalues

namespace
{
using namespace stylevalues;

struct PropertyEntry
{
    const char* name;
    void (*parse) (StyleProperties&, const juce::String&);
    void (*merge) (StyleProperties&, const StyleProperties&);
};

template <auto member>
void mergeMember (StyleProperties& target, const StyleProperties& source)
{
    if ((source.*member).isSet)
        target.*member = source.*member;
}

template <auto member> void parseFlagInto (StyleProperties& p, const juce::String& t) { (p.*member).set (parseFlag (t)); }
template <auto member> void parseIntInto (StyleProperties& p, const juce::String& t) { (p.*member).set (parseInteger (t)); }
template <auto member> void parseRealInto (StyleProperties& p, const juce::String& t) { (p.*member).set (parseReal (t)); }
template <auto member> void parseColourInto (StyleProperties& p, const juce::String& t) { (p.*member).set (parseColour (t)); }
template <auto member> void parseTextInto (StyleProperties& p, const juce::String& t) { (p.*member).set (t); }
template <auto member> void parsePositioningInto (StyleProperties& p, const juce::String& t) { (p.*member).set (parsePositioning (t)); }
template <auto member> void parseRepeatInto (StyleProperties& p, const juce::String& t) { (p.*member).set (parseRepeat (t)); }
template <auto member> void parseImageMapInto (StyleProperties& p, const juce::String& t) { (p.*member).set (parseImageMap (t)); }
template <auto member> void parseEffectInto (StyleProperties& p, const juce::String& t) { (p.*member).set (parseEffectList (t)); }

template <auto member>
void parseSizeInto (StyleProperties& p, const juce::String& t)
{
    StyleSize size = (p.*member).value;

    if (parseSize (t, size))
        (p.*member).set (size);
}

template <auto member>
void parseAlignmentInto (StyleProperties& p, const juce::String& t)
{
    auto alignment = (p.*member).value;
    parseAlignment (t, alignment);
    (p.*member).set (alignment);
}

template <auto member>
void parseCursorInto (StyleProperties& p, const juce::String& t)
{
    auto cursor = (p.*member).value;
    parseCursor (t, cursor);
    (p.*member).set (cursor);
}

template <auto shorthand, auto a, auto b, auto c, auto d>
void parseShorthandInto (StyleProperties& p, const juce::String& t)
{
    const auto value = parseInteger (t);
    (p.*shorthand).set (value);
    (p.*a).set (value);
    (p.*b).set (value);
    (p.*c).set (value);
    (p.*d).set (value);
}

template <auto member>
void mergeVisible (StyleProperties& target, const StyleProperties& source)
{
    const auto& from = source.*member;
    auto& to = target.*member;

    if (! from.isSet)
        return;

    if (to.isSet && to.value.important && ! from.value.important)
        return;

    to = from;
}

#define ZINDO_FLAG(name, member) { name, &parseFlagInto<&StyleProperties::member>, &mergeMember<&StyleProperties::member> }
#define ZINDO_INT(name, member) { name, &parseIntInto<&StyleProperties::member>, &mergeMember<&StyleProperties::member> }
#define ZINDO_REAL(name, member) { name, &parseRealInto<&StyleProperties::member>, &mergeMember<&StyleProperties::member> }
#define ZINDO_COLOUR(name, member) { name, &parseColourInto<&StyleProperties::member>, &mergeMember<&StyleProperties::member> }
#define ZINDO_TEXT(name, member) { name, &parseTextInto<&StyleProperties::member>, &mergeMember<&StyleProperties::member> }
#define ZINDO_SIZE(name, member) { name, &parseSizeInto<&StyleProperties::member>, &mergeMember<&StyleProperties::member> }
#define ZINDO_ALIGN(name, member) { name, &parseAlignmentInto<&StyleProperties::member>, &mergeMember<&StyleProperties::member> }
#define ZINDO_POS(name, member) { name, &parsePositioningInto<&StyleProperties::member>, &mergeMember<&StyleProperties::member> }
#define ZINDO_MAP(name, member) { name, &parseImageMapInto<&StyleProperties::member>, &mergeMember<&StyleProperties::member> }
#define ZINDO_SHORTHAND(name, member, a, b, c, d) \
    { name, &parseShorthandInto<&StyleProperties::member, &StyleProperties::a, &StyleProperties::b, &StyleProperties::c, &StyleProperties::d>, \
      &mergeMember<&StyleProperties::member> }

using P = StyleProperties;

const PropertyEntry propertyTable[] = {
    ZINDO_FLAG ("persistantState", persistantState),
    ZINDO_INT ("isOnDesktop", isOnDesktop),
    ZINDO_INT ("desktopFlags", desktopFlags),
    ZINDO_FLAG ("forceHandleMouseEvents", forceHandleMouseEvents),
    ZINDO_FLAG ("forceOpaque", forceOpaque),
    ZINDO_FLAG ("debug", debug),
    ZINDO_FLAG ("overflow", overflow),
    ZINDO_ALIGN ("overflow-align", overflowAlign),
    { "visible", &parseFlagInto<&P::visible>, &mergeVisible<&P::visible> },
    ZINDO_TEXT ("inherit-from", inheritFrom),
    ZINDO_SIZE ("x", x), ZINDO_SIZE ("min-x", minX), ZINDO_SIZE ("max-x", maxX),
    ZINDO_SIZE ("y", y), ZINDO_SIZE ("min-y", minY), ZINDO_SIZE ("max-y", maxY),
    ZINDO_SIZE ("width", width), ZINDO_SIZE ("min-width", minWidth), ZINDO_SIZE ("max-width", maxWidth),
    ZINDO_SIZE ("height", height), ZINDO_SIZE ("min-height", minHeight), ZINDO_SIZE ("max-height", maxHeight),
    ZINDO_POS ("xPositionning", xPositionning),
    ZINDO_POS ("yPositionning", yPositionning),
    ZINDO_TEXT ("font-family", fontFamily),
    ZINDO_REAL ("font-height", fontHeight),
    ZINDO_INT ("font-style", fontStyle),
    ZINDO_COLOUR ("color", color), ZINDO_COLOUR ("color-active", colorActive), ZINDO_COLOUR ("color-disabled", colorDisabled),
    ZINDO_ALIGN ("text-align", textAlign),
    ZINDO_INT ("text-elipsis", textElipsis),
    ZINDO_COLOUR ("border-color", borderColor), ZINDO_COLOUR ("border-color-active", borderColorActive),
    ZINDO_INT ("border-type", borderType),
    ZINDO_SHORTHAND ("border", border, borderTop, borderBottom, borderLeft, borderRight),
    ZINDO_INT ("border-top", borderTop), ZINDO_INT ("border-bottom", borderBottom),
    ZINDO_INT ("border-left", borderLeft), ZINDO_INT ("border-right", borderRight),
    ZINDO_SHORTHAND ("border-radius", borderRadius, borderRadiusTopLeft, borderRadiusBottomLeft, borderRadiusTopRight,
                     borderRadiusBottomRight),
    ZINDO_INT ("border-radius-top-left", borderRadiusTopLeft), ZINDO_INT ("border-radius-bottom-left", borderRadiusBottomLeft),
    ZINDO_INT ("border-radius-top-right", borderRadiusTopRight),
    ZINDO_INT ("border-radius-bottom-right", borderRadiusBottomRight),
    ZINDO_SHORTHAND ("padding", padding, paddingTop, paddingBottom, paddingLeft, paddingRight),
    ZINDO_INT ("padding-top", paddingTop), ZINDO_INT ("padding-bottom", paddingBottom),
    ZINDO_INT ("padding-left", paddingLeft), ZINDO_INT ("padding-right", paddingRight),
    ZINDO_SHORTHAND ("margin", margin, marginTop, marginBottom, marginLeft, marginRight),
    ZINDO_INT ("margin-top", marginTop), ZINDO_INT ("margin-bottom", marginBottom),
    ZINDO_INT ("margin-left", marginLeft), ZINDO_INT ("margin-right", marginRight),
    ZINDO_COLOUR ("background-color", backgroundColor), ZINDO_COLOUR ("background-color-active", backgroundColorActive),
    ZINDO_COLOUR ("background-color-gradient", backgroundColorGradient),
    ZINDO_COLOUR ("background-color-gradient-active", backgroundColorGradientActive),
    ZINDO_TEXT ("background-image", backgroundImage), ZINDO_TEXT ("background-image-active", backgroundImageActive),
    ZINDO_TEXT ("background-drawable", backgroundDrawable),
    ZINDO_TEXT ("background-drawable-active", backgroundDrawableActive),
    ZINDO_MAP ("background-image-map", backgroundImageMap),
    { "background-repeat", &parseRepeatInto<&P::backgroundRepeat>, &mergeMember<&P::backgroundRepeat> },
    ZINDO_ALIGN ("background-align", backgroundAlign),
    ZINDO_MAP ("button-map", buttonMap),
    ZINDO_FLAG ("button-stretchImage", buttonStretchImage),
    ZINDO_TEXT ("button-normal", buttonNormal), ZINDO_TEXT ("button-mask", buttonMask),
    ZINDO_TEXT ("button-over", buttonOver), ZINDO_TEXT ("button-down", buttonDown),
    ZINDO_TEXT ("button-down-over", buttonDownOver), ZINDO_TEXT ("button-ghost", buttonGhost),
    ZINDO_INT ("button-slice-count", buttonSliceCount),
    ZINDO_FLAG ("button-slice-horizontal", buttonSliceHorizontal),
    ZINDO_REAL ("button-angle-origin", buttonAngleOrigin), ZINDO_REAL ("button-angle-start", buttonAngleStart),
    ZINDO_REAL ("button-angle-end", buttonAngleEnd),
    { "effect", &parseEffectInto<&P::effect>, &mergeMember<&P::effect> },
    { "cursor", &parseCursorInto<&P::cursor>, &mergeMember<&P::cursor> },
};

#undef ZINDO_FLAG
#undef ZINDO_INT
#undef ZINDO_REAL
#undef ZINDO_COLOUR
#undef ZINDO_TEXT
#undef ZINDO_SIZE
#undef ZINDO_ALIGN
#undef ZINDO_POS
#undef ZINDO_MAP
#undef ZINDO_SHORTHAND

const PropertyEntry* findProperty (const juce::String& name)
{
    for (const auto& entry : propertyTable)
        if (name.equalsIgnoreCase (entry.name))
            return &entry;

    return nullptr;
}
} // namespace

juce::StringArray StyleProperties::getPropertyNames()
{
    juce::StringArray names;

    for (const auto& entry : propertyTable)
        names.add (entry.name);

    return names;
}

bool StyleProperties::parseProperty (const juce::String& propertyName, const juce::String& text)
{
    if (const auto* entry = findProperty (propertyName))
    {
        entry->parse (*this, text);
        return true;
    }

    return false;
}

StyleProperties parseStyleProperties (const juce::XmlElement& element)
{
    StyleProperties properties;
    properties.name = element.getTagName();

    for (const auto& entry : propertyTable)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            if (element.getAttributeName (i).equalsIgnoreCase (entry.name))
            {
                entry.parse (properties, element.getAttributeValue (i));
                break;
            }
        }
    }

    return properties;
}

void mergeStyleProperties (StyleProperties& target, const StyleProperties& source)
{
    for (const auto& entry : propertyTable)
        entry.merge (target, source);
}

namespace
{
juce::StringArray appliedNames (const juce::StringArray& tokens)
{
    juce::StringArray names;

    for (const auto& token : tokens)
    {
        const auto colon = token.indexOfChar (':');

        if (colon < 0)
            names.add (token);
        else if (token.substring (0, colon) == "win")
            names.add (token.substring (colon + 1));
    }

    return names;
}
} // namespace

juce::StringArray appliedClassNames (const juce::String& classText)
{
    juce::StringArray tokens;
    tokens.addTokens (classText, true);
    tokens.removeEmptyStrings();
    return appliedNames (tokens);
}

void resolveClassStyles (StyleProperties& target, const juce::String& classText,
                         const std::function<const StyleProperties* (const juce::String&)>& firstRuleNamed)
{
    juce::StringArray tokens;
    tokens.addTokens (classText, true);
    tokens.removeEmptyStrings();
    target.classNames.addArray (tokens);

    for (const auto& name : appliedNames (target.classNames))
        if (const auto* rule = firstRuleNamed (name))
            mergeStyleProperties (target, *rule);
}

void resolveClassStyles (StyleProperties& target, const juce::String& classText, const std::vector<StyleProperties>& rules)
{
    resolveClassStyles (target, classText, [&rules] (const juce::String& name) -> const StyleProperties*
    {
        for (const auto& rule : rules)
            if (rule.name == name)
                return &rule;

        return nullptr;
    });
}

void resolveInheritance (std::vector<StyleProperties>& rules)
{
    std::map<juce::String, std::size_t> firstOfName;

    for (std::size_t i = 0; i < rules.size(); ++i)
        firstOfName.emplace (rules[i].name, i);

    const auto firstRuleNamed = [&] (const juce::String& name) -> const StyleProperties*
    {
        const auto found = firstOfName.find (name);
        return found != firstOfName.end() ? &rules[found->second] : nullptr;
    };

    enum : char { waiting, opened, resolved };
    std::vector<char> state (rules.size(), waiting);

    // Depth first without recursion: a chain of thousands of rules must not cost stack.
    std::vector<std::size_t> stack;

    for (std::size_t start = 0; start < rules.size(); ++start)
    {
        if (! rules[start].inheritFrom.isSet || state[start] != waiting)
            continue;

        stack.push_back (start);

        while (! stack.empty())
        {
            const auto i = stack.back();

            if (state[i] == waiting)
            {
                state[i] = opened;

                for (const auto& name : appliedClassNames (rules[i].inheritFrom.get()))
                    if (const auto found = firstOfName.find (name); found != firstOfName.end()
                        && state[found->second] == waiting && rules[found->second].inheritFrom.isSet)
                        stack.push_back (found->second);

                continue;
            }

            stack.pop_back();

            if (state[i] == resolved)
                continue;

            StyleProperties inherited;
            resolveClassStyles (inherited, rules[i].inheritFrom.get(), firstRuleNamed);
            mergeStyleProperties (inherited, rules[i]);
            inherited.name = rules[i].name;
            rules[i] = std::move (inherited);
            state[i] = resolved;
        }
    }
}

const juce::XmlElement* findElementByPath (const juce::XmlElement* element, const juce::String& path)
{
    juce::StringArray steps;
    steps.addTokens (path, "/", {});
    steps.removeEmptyStrings();

    for (const auto& step : steps)
    {
        if (element == nullptr)
            return nullptr;

        element = element->getChildByName (step);
    }

    return element;
}

int toJustification (StyleAlignment alignment) noexcept
{
    static constexpr int flags[] = { 9, 33, 17, 10, 34, 18, 12, 36, 20 };
    return alignment >= 0 && alignment < 9 ? flags[alignment] : flags[0];
}

int toPlacement (StyleAlignment alignment) noexcept
{
    return toJustification (alignment) + juce::RectanglePlacement::doNotResize;
}

juce::String alignmentName (StyleAlignment alignment)
{
    return alignment >= 0 && alignment < 9 ? juce::String (stylevalues::alignmentNames[alignment]) : juce::String ("none");
}

juce::String positioningName (int positioning)
{
    return positioning >= 0 && positioning < 6 ? juce::String (stylevalues::positioningNames[positioning])
                                               : juce::String ("nothing");
}

juce::String repeatName (int repeatMode)
{
    return repeatMode > 0 && repeatMode < 6 ? juce::String (stylevalues::repeatNames[repeatMode]) : juce::String ("no-repeat");
}

juce::String cursorName (const StyleCursor& cursor)
{
    if (cursor.imagePath.isNotEmpty())
        return cursor.imagePath;

    return cursor.type >= 0 && cursor.type < 19 ? juce::String (stylevalues::cursorNames[cursor.type])
                                                : juce::String ("NormalCursor");
}

juce::MouseCursor makeMouseCursor (const StyleCursor& cursor, SkinSource* source)
{
    if (cursor.imagePath.isNotEmpty() && source != nullptr)
    {
        const auto image = source->getImage (cursor.imagePath);

        if (image.isValid())
            return juce::MouseCursor (image, 0, 0);
    }

    // JUCE numbers its standard cursors from its parent cursor, one before NoCursor.
    if (cursor.type >= 0 && cursor.type < 19)
        return juce::MouseCursor ((juce::MouseCursor::StandardCursorType) (juce::MouseCursor::NoCursor + cursor.type));

    return juce::MouseCursor::NormalCursor;
}

} // namespace maquillage
