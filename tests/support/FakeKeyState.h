#pragma once

#include "control/KeyState.h"

#include <set>

namespace zindo::test
{

/** Keys and modifiers held by the test instead of the window system; installed for its
    lifetime. */
class FakeKeyState final : public control::KeyStateProvider
{
public:
    FakeKeyState() { control::setKeyStateProvider (this); }
    ~FakeKeyState() override { control::setKeyStateProvider (nullptr); }

    bool isKeyCurrentlyDown (int keyCode) const override { return down.count (keyCode) != 0; }
    juce::ModifierKeys getCurrentModifiers() const override { return modifiers; }

    void press (int keyCode) { down.insert (keyCode); }
    void release (int keyCode) { down.erase (keyCode); }
    void setModifiers (int flags) { modifiers = juce::ModifierKeys (flags); }

private:
    std::set<int> down;
    juce::ModifierKeys modifiers;
};

} // namespace zindo::test
