#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace maquillage
{

class SkinSource;

/** One style property: its value and whether a skin set it. Readers that ignore the flag get
    the default, which is why every property has one. */
template <typename Type>
struct StyleValue
{
    StyleValue() = default;
    StyleValue (Type initial) : value (std::move (initial)) {}

    const Type& get() const noexcept { return value; }
    void set (Type newValue) { value = std::move (newValue); isSet = true; }

    Type value {};
    bool isSet = false;
};

/** A true/false property. A value parsed with a trailing "!" is important: it survives later
    classes that are not (only "visible" honours this when classes merge). */
struct StyleFlag
{
    bool value = false;
    bool important = false;
    bool importantValue = false;

    /** The value last parsed into the flag. */
    bool read() const noexcept { return important ? importantValue : value; }
};

enum class SizeUnit
{
    pixels,
    percent,
    relative,
    text,
    children
};

/** A length: pixels, a percentage of a base, a share of the component's other dimension
    (relative), or one of the markers "auto" (percent, -1), "text" (-2) and "children" (-3). */
struct StyleSize
{
    SizeUnit unit = SizeUnit::pixels;
    int number = 0;

    bool isPercentLike() const noexcept { return unit != SizeUnit::pixels; }
    bool isAuto() const noexcept { return isPercentLike() && number == autoMarker; }

    static constexpr int autoMarker = -1;
    static constexpr int textMarker = -2;
    static constexpr int childrenMarker = -3;

    static StyleSize pixels (int n) noexcept { return { SizeUnit::pixels, n }; }
};

/** Nine points of a box: left top 0 … center bottom 8. */
using StyleAlignment = int;

enum StylePositioning
{
    positionAbsolute = 0,
    positionTop,
    positionBottom,
    positionLeft,
    positionRight,
    positionCenter
};

enum StyleRepeat
{
    noRepeat = 0,
    repeat,
    repeatX,
    repeatY,
    slicedX,
    slicedY
};

/** A mouse cursor: a standard type (NoCursor 0, NormalCursor 1 … BottomRightCornerResizeCursor
    18: JUCE's order without its parent cursor), an image of the skin, or the parent's cursor. */
struct StyleCursor
{
    int type = normalCursor;

    static constexpr int normalCursor = 1;
    juce::String imagePath;
    bool fromParent = false;
};

using StyleImageMap = std::vector<int>;

/** Every style property of a skin component or class, each with its default and a set flag.
    Built from one style element (parseStyleProperties), merged class by class
    (mergeStyleProperties), resolved from class lists (resolveClassStyles). Message thread. */
struct StyleProperties
{
    juce::StringArray classNames;

    StyleValue<StyleFlag> persistantState;
    StyleValue<int> isOnDesktop;
    StyleValue<int> desktopFlags;
    StyleValue<StyleFlag> forceHandleMouseEvents;
    StyleValue<StyleFlag> forceOpaque;
    StyleValue<StyleFlag> debug;
    StyleValue<StyleFlag> overflow;
    StyleValue<StyleAlignment> overflowAlign { 3 };
    StyleValue<StyleFlag> visible { StyleFlag { true, false, false } };
    StyleValue<juce::String> inheritFrom;
    StyleValue<StyleSize> x, minX, maxX;
    StyleValue<StyleSize> y, minY, maxY;
    StyleValue<StyleSize> width, minWidth, maxWidth;
    StyleValue<StyleSize> height, minHeight, maxHeight;
    StyleValue<int> xPositionning { positionAbsolute };
    StyleValue<int> yPositionning { positionAbsolute };
    StyleValue<juce::String> fontFamily;
    StyleValue<float> fontHeight { 13.0f };
    StyleValue<int> fontStyle;
    StyleValue<juce::uint32> color, colorActive, colorDisabled;
    StyleValue<StyleAlignment> textAlign { 0 };
    StyleValue<int> textElipsis { 1 };
    StyleValue<juce::uint32> borderColor, borderColorActive;
    StyleValue<int> borderType;
    StyleValue<int> border;
    StyleValue<int> borderTop, borderBottom, borderLeft, borderRight;
    StyleValue<int> borderRadius;
    StyleValue<int> borderRadiusTopLeft, borderRadiusBottomLeft, borderRadiusTopRight, borderRadiusBottomRight;
    StyleValue<int> padding;
    StyleValue<int> paddingTop, paddingBottom, paddingLeft, paddingRight;
    StyleValue<int> margin;
    StyleValue<int> marginTop, marginBottom, marginLeft, marginRight;
    StyleValue<juce::uint32> backgroundColor, backgroundColorActive;
    StyleValue<juce::uint32> backgroundColorGradient, backgroundColorGradientActive;
    StyleValue<juce::String> backgroundImage, backgroundImageActive;
    StyleValue<juce::String> backgroundDrawable, backgroundDrawableActive;
    StyleValue<StyleImageMap> backgroundImageMap;
    StyleValue<int> backgroundRepeat { noRepeat };
    StyleValue<StyleAlignment> backgroundAlign { 7 };
    StyleValue<StyleImageMap> buttonMap;
    StyleValue<StyleFlag> buttonStretchImage;
    StyleValue<juce::String> buttonNormal, buttonMask, buttonOver, buttonDown, buttonDownOver, buttonGhost;
    StyleValue<int> buttonSliceCount;
    StyleValue<StyleFlag> buttonSliceHorizontal { StyleFlag { true, false, false } };
    StyleValue<float> buttonAngleOrigin, buttonAngleStart, buttonAngleEnd;
    StyleValue<juce::StringArray> effect;
    StyleValue<StyleCursor> cursor;

    /** The class (style element tag) the record was parsed from. */
    juce::String name;

    /** The property names, in the order in which an element's attributes are parsed. */
    static juce::StringArray getPropertyNames();

    /** Parses one property's text by its name (any letter case); false when no property has
        that name. */
    bool parseProperty (const juce::String& propertyName, const juce::String& text);
};

/** Fills a record from one style element: its tag name becomes the record's name and every
    attribute that names a property (any letter case) is parsed, in property order, so that a
    shorthand such as "border" is refined by "border-left" whatever the attribute order. */
StyleProperties parseStyleProperties (const juce::XmlElement& element);

/** Copies every property set in the source onto the target. "visible" keeps an important
    target value against a source value that is not important. The target's class list and
    name stay. */
void mergeStyleProperties (StyleProperties& target, const StyleProperties& source);

/** Appends the class names of the text to the target's class list, then merges, for every
    entry of that list from the first, the first rule of that name. A "win:" prefix applies a
    class, any other platform prefix skips it. */
void resolveClassStyles (StyleProperties& target, const juce::String& classText,
                         const std::vector<StyleProperties>& rules);

/** resolveClassStyles with the first rule of each name found through the lookup (null: no
    rule of that name). */
void resolveClassStyles (StyleProperties& target, const juce::String& classText,
                         const std::function<const StyleProperties* (const juce::String&)>& firstRuleNamed);

/** The rule names a class text applies, in order: "win:" prefixes taken off, names with any
    other prefix left out. */
juce::StringArray appliedClassNames (const juce::String& classText);

/** The inheritance pass over a rule list: every rule with "inherit-from" takes the properties
    of the classes it names, its own on top. Each rule is resolved once, after the rules it
    inherits from (so a chain passes everything down however its rules are ordered); a rule
    reached again through a cycle lends what it holds so far. Linear in the rules and their
    inherit-from names. */
void resolveInheritance (std::vector<StyleProperties>& rules);

/** The descendant reached by following the tag names of the "/"-separated path, taking the
    first child of each name; null when a step is missing. */
const juce::XmlElement* findElementByPath (const juce::XmlElement* element, const juce::String& path);

// Value grammar, one function per kind.
namespace stylevalues
{
int parseInteger (const juce::String& text) noexcept;
float parseReal (const juce::String& text) noexcept;
juce::uint32 parseColour (const juce::String& text) noexcept;
juce::String colourToText (juce::uint32 argb);
bool parseSize (const juce::String& text, StyleSize& size);
StyleFlag parseFlag (const juce::String& text);
bool parseAlignment (const juce::String& text, StyleAlignment& alignment);
int parsePositioning (const juce::String& text) noexcept;
int parseRepeat (const juce::String& text) noexcept;
StyleImageMap parseImageMap (const juce::String& text);
juce::StringArray parseEffectList (const juce::String& text);
void parseCursor (const juce::String& text, StyleCursor& cursor);

/** Whether a key combination is held now. Skins can make a flag depend on a key held while the
    style is read; tests replace the probe. An empty function restores the real keyboard. */
using KeyStateProbe = std::function<bool (const juce::KeyPress&)>;
void setKeyStateProbe (KeyStateProbe probe);
} // namespace stylevalues

/** JUCE text justification flags of an alignment. */
int toJustification (StyleAlignment alignment) noexcept;

/** JUCE rectangle placement flags of an alignment, never resizing the image. */
int toPlacement (StyleAlignment alignment) noexcept;

juce::String alignmentName (StyleAlignment alignment);
juce::String positioningName (int positioning);
juce::String repeatName (int repeatMode);
juce::String cursorName (const StyleCursor& cursor);

/** The cursor's image from the skin with its hot spot at the top-left pixel, or the standard
    cursor of its type when it has no image or the image cannot be found. */
juce::MouseCursor makeMouseCursor (const StyleCursor& cursor, SkinSource* source);

} // namespace maquillage
