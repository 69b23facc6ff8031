#pragma once

#include "lube/LubeLookAndFeel.h"

#include <memory>

/** The object model's look and feel made concrete, as the program's own subclasses make it. */
struct TestLubeLookAndFeel : lube::LubeLookAndFeel
{
    std::unique_ptr<juce::LookAndFeel> clone() const override { return std::make_unique<TestLubeLookAndFeel>(); }
};
