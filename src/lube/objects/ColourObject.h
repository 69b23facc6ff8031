#pragma once

#include "core/Ref.h"
#include "lube/Interfaces.h"
#include "lube/Surface.h"
#include "lube/ValueEditor.h"
#include "lube/custom_components/CustomValueViewer.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace lube
{

/** One colour as a reflective object: cloned, compared (equal or not), configured component by
    component ("r", "g", "b", "a"), edited with a colour selector, drawn as a swatch and written
    as text (never read back). Values hold it through ObjectValType, so every value owns its own
    colour object.

    Message thread only, or one thread at a time. */
class ColourObject : public ClonableObject,
                     public Comparable,
                     public Configurable,
                     public Editable,
                     public Presentable,
                     public Serializable
{
public:
    class Editor;
    class Viewer;

    explicit ColourObject (juce::Colour initialColour = {}) : colour (initialColour) {}
    ColourObject (const ColourObject& other);

    juce::Colour getColour() const noexcept { return colour; }
    void setColour (juce::Colour newColour) noexcept { colour = newColour; }

    ColourObject* clone() const override { return new ColourObject (*this); }

    /** "Colour". */
    const juce::String& getClassName() const override;

    /** Only other colour objects. */
    bool canCompareWith (const Comparable& other) const override;
    /** 0 for the same ARGB, 1 otherwise: colours have no order. */
    int compareTo (const Comparable& other) const override;

    /** "r", "g", "b" and "a". */
    void getPropertyNames (juce::StringArray& names) const override;
    /** The component, 0 to 255, as a double. */
    bool getProperty (const juce::String& name, Value& value) const override;
    /** Takes a double only: rounded to the nearest integer (halves to even), then its low eight
        bits, so 256 gives 0 and -1 gives 255. Anything else is refused and nothing changes. */
    bool setProperty (const juce::String& name, const Value& value) override;

    /** A new ColourObject::Editor, owned by the caller. */
    ValueEditor* createEditor() override;
    bool isEditorFor (ValueEditor* editor) const override;

    /** Fills the whole clip area with the colour; area and style are not used. */
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const Style& style) const override;
    /** A new ColourObject::Viewer over this object, owned by the caller. */
    juce::Component* createViewer() override;

    /** "Colour { r = 16; g = 32; b = 48; a = 128; }". */
    juce::String serialize() const override;
    /** Colours are written, never read back: always false. */
    bool deserialize (TokenStream& tokens) override;

private:
    juce::Colour colour;
};

/** Edits the colour object held by a value in place, through a colour selector with all four
    sections (alpha, colour at top, sliders, colour space). Without an object it shows
    transparent black and is disabled.

    The editor works on the value's own object, not on the value: it does not listen to the
    value, and a moved selector changes the object, which tells the value, which tells its own
    listeners.

    The selector keeps its painting private, so the editor joins selector, surface and value
    editor itself instead of through CustomValueEditor, whose paint would have to call it.
    Message thread only. */
class ColourObject::Editor : public juce::ColourSelector,
                             public virtual Surface,
                             public ValueEditor,
                             private juce::ChangeListener
{
public:
    Editor();
    ~Editor() override;

    juce::Component* getComponent() const override { return const_cast<Editor*> (this); }

    /** Takes the colour object the value holds (shared, not copied), releasing the previous
        one. True when the value held one. The value itself is not bound. */
    bool setSubject (Value* value) override;

    /** The object being edited, or null. */
    ColourObject* getEdited() const noexcept { return edited.get(); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void showNothing();

    core::Ref<ColourObject> edited;
};

/** A swatch of one colour object, repainted whenever the object changes. It always shows the
    object it was made for and accepts no value. Message thread only. */
class ColourObject::Viewer : public CustomValueViewer<juce::Component>, private ObjectListener
{
public:
    /** The object must outlive the viewer. */
    explicit Viewer (ColourObject& shownObject);
    ~Viewer() override;

    using CustomValueViewer<juce::Component>::paint;
    /** Fills the whole component with the colour. */
    void paint (juce::Graphics& g, const Style& style) override;

private:
    void objectChanged (Object* source) override;

    ColourObject& object;
};

} // namespace lube
