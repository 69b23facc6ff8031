#pragma once

#include "control/ControllerDocument.h"
#include "core/Ref.h"
#include "core/RefCounted.h"

#include <memory>

namespace control
{

/** One controller mapping document with what the controller pages draw of it: built in and
    read-only, or custom and kept in one file of the user's controller folder. Reference
    counted; the last reference deletes the document (doing a pending automatic save).
    Message thread only. */
class Controller : public virtual core::RefCounted
{
public:
    ~Controller() override = default;

    virtual ControllerDocument& getDocument() = 0;
    virtual bool isBuiltin() const = 0;

    /** The icon centred in the square, reduced to fit, never enlarged. */
    virtual void drawIcon (juce::Graphics& g, juce::Rectangle<int> area);

    /** The mark of built-in controllers; nothing for custom ones. */
    virtual void drawBadge (juce::Graphics&, juce::Rectangle<int>) {}

    std::uint32_t getId() { return getDocument().getId(); }
};

class BuiltinController final : public Controller
{
public:
    BuiltinController (const void* text, std::size_t size);

    ControllerDocument& getDocument() override { return document; }
    bool isBuiltin() const override { return true; }
    void drawBadge (juce::Graphics& g, juce::Rectangle<int> area) override;

private:
    XmlControllerDocument document;
    std::unique_ptr<juce::Drawable> badge;
};

class CustomController final : public Controller
{
public:
    CustomController (const juce::File& file, int kind, bool headerOnly);

    XmlControllerDocument& getDocument() override { return document; }
    bool isBuiltin() const override { return false; }

private:
    XmlControllerDocument document;
};

} // namespace control
