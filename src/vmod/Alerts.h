#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vmod
{

/** The information boxes of the collection modules (asynchronous, one "OK" button). Tests
    answer them through a presenter instead of a window. Message thread. */
struct MessageBox
{
    juce::String title;
    juce::String message;
    juce::String button = "OK";
};

using MessageBoxPresenter = std::function<void (const MessageBox&)>;

/** An empty presenter restores the windows. */
void setMessageBoxPresenter (MessageBoxPresenter presenter);

/** Shows the box through the presenter, or as an asynchronous alert window. Title, message
    and button are given translated. */
void showMessageBox (const juce::String& title, const juce::String& message, const juce::String& button = "OK");

} // namespace vmod
