#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace control
{

/** The program's two keyboard controllers. */
enum class BuiltinKeyboard
{
    desktop, // "PC Desktop Keyboard"
    laptop   // "PC Laptop Keyboard"
};

std::uint32_t getBuiltinKeyboardId (BuiltinKeyboard keyboard);

/** The controller document of the built-in keyboard, as the program carries it: the default key
    assignments (the laptop's "shift + 1" fires at once) with the controller's description and
    icon. Built once, kept for the program's lifetime. Message thread. */
const juce::String& getBuiltinKeyboardDocument (BuiltinKeyboard keyboard);

/** Hands both documents, desktop first, to the keyboard controller list; before its first use. */
void registerBuiltinKeyboardDocuments();

} // namespace control
