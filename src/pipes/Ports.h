#pragma once

#include "pipes/ConnectionPort.h"
#include "pipes/DummyPort.h"
#include "pipes/EnumPort.h"
#include "pipes/Input.h"
#include "pipes/Output.h"
#include "pipes/TriggerPort.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>

namespace pipes
{

// The named port families. Each is its own family: an input of one refuses a source of any
// other. Their text forms are those of PortText (see PortText.h).
using BoolPort = ConnectionPort<bool>;
using IntPort = ConnectionPort<int>;
using IntPairPort = ConnectionPort<std::pair<int, int>>;
using FloatPort = ConnectionPort<float>;
using DoublePort = ConnectionPort<double>;
using StringPort = ConnectionPort<juce::String>;
using TimePort = ConnectionPort<juce::Time>;
using RectanglePort = ConnectionPort<juce::Rectangle<int>>;
using ColourPort = ConnectionPort<juce::Colour>;
using SelectionPort = ConnectionPort<juce::SparseSet<int>>;
using StringArrayPort = ConnectionArrayPort<juce::String>;

} // namespace pipes
