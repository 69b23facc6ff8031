#include "control/KeyboardLayout.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace control
{

namespace
{
/** The X server's layout through XKB, on a connection of its own (JUCE keeps its display to
    itself). The map is fetched at every question: a connection that reads no events never
    hears that the layout changed. */
class X11KeyboardLayout final : public KeyboardLayout
{
public:
    std::optional<LayoutKey> findKey (juce::juce_wchar character, bool shiftDown) const override
    {
        auto* display = getDisplay();

        if (display == nullptr || character < 0x20)
            return std::nullopt;

        auto* xkb = XkbGetMap (display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);

        if (xkb == nullptr)
            return std::nullopt;

        XkbGetNames (display, XkbKeyNamesMask, xkb);
        XkbStateRec state {};
        XkbGetState (display, XkbUseCoreKbd, &state);

        const KeySym wanted = character < 0x100 ? static_cast<KeySym> (character) : static_cast<KeySym> (0x01000000u | character);
        const int wantedLevel = shiftDown ? 1 : 0;
        int best = -1, bestGroup = 0, fallback = -1, fallbackGroup = 0;

        for (int code = xkb->min_key_code; code <= xkb->max_key_code && best < 0; ++code)
        {
            const int groups = XkbKeyNumGroups (xkb, code);

            if (groups <= 0)
                continue;

            const int group = state.group < groups ? state.group : 0;

            for (int level = 0; level < XkbKeyGroupWidth (xkb, code, group); ++level)
            {
                if (XkbKeySymEntry (xkb, code, level, group) != wanted)
                    continue;

                if (level == wantedLevel)
                {
                    best = code;
                    bestGroup = group;
                    break;
                }

                // Another level: kept unless a key of the right level comes later.
                if (fallback < 0)
                {
                    fallback = code;
                    fallbackGroup = group;
                }
            }
        }

        if (best < 0)
        {
            best = fallback;
            bestGroup = fallbackGroup;
        }

        std::optional<LayoutKey> found;

        if (best >= 0)
        {
            LayoutKey key;

            if (xkb->names != nullptr && xkb->names->keys != nullptr)
            {
                const juce::String name (xkb->names->keys[best].name, XkbKeyNameLength);

                // The digit row is AE01 ... AE10 on every layout.
                if (name.startsWith ("AE") && name.substring (2).containsOnly ("0123456789"))
                    if (const int place = name.substring (2).getIntValue(); place >= 1 && place <= 10)
                        key.digitRowDigit = static_cast<juce::juce_wchar> ('0' + place % 10);
            }

            const auto plain = XkbKeySymEntry (xkb, best, 0, bestGroup);

            if (plain >= 0x20 && plain < 0x100)
                key.unshifted = static_cast<juce::juce_wchar> (plain);
            else if ((plain & 0xff000000u) == 0x01000000u)
                key.unshifted = static_cast<juce::juce_wchar> (plain & 0x00ffffffu);

            found = key;
        }

        XkbFreeKeyboard (xkb, 0, True);
        return found;
    }

private:
    static Display* getDisplay()
    {
        // Opened once, on first use, and kept for the process.
        static Display* display = []
        {
            int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
            return XkbOpenDisplay (nullptr, nullptr, nullptr, &major, &minor, &reason);
        }();
        return display;
    }
};

const KeyboardLayout* layoutInUse = nullptr;
} // namespace

const KeyboardLayout& getKeyboardLayout()
{
    static X11KeyboardLayout x11;
    return layoutInUse != nullptr ? *layoutInUse : x11;
}

void setKeyboardLayout (const KeyboardLayout* layout)
{
    layoutInUse = layout;
}

} // namespace control
