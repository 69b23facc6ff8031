#include "vmod/BatchValueEditors.h"

#include "tracks/list/TableEditor.h"

#include <vector>

namespace vmod
{

BatchValuePortEditor::BatchValuePortEditor (juce::Component* wrapped)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)),
      view (wrapped)
{
    modifiedInput.setValue (false);
    applyPort.setValue (false);
    addAndMakeVisible (*view);
    addPort (modifiedInput);
}

BatchValuePortEditor::~BatchValuePortEditor()
{
    removePort (modifiedInput);
    modifiedInput.disconnect();
    removeChildComponent (view.get());
}

void BatchValuePortEditor::paint (juce::Graphics& g)
{
    if (! modifiedInput.getValue())
        return;

    const auto marker = getMarkerBounds();
    g.setColour (juce::Colour (255, 255, 0));
    g.fillRoundedRectangle (marker, 2.0f);
    g.setColour (juce::Colour (255, 165, 0));
    g.drawRoundedRectangle (marker, 2.0f, 1.0f);
}

void BatchValuePortEditor::resized()
{
    view->setBounds (20, 0, getWidth() - 20, getHeight());
}

bool BatchValuePortEditor::apply()
{
    if (! modifiedInput.getValue())
        return false;

    applyPort.setValue (true);
    return true;
}

void BatchValuePortEditor::endWrite()
{
    writing = false;

    if (applyPort.getValue())
        applyPort.setValue (false);
}

void BatchValuePortEditor::portsChanged()
{
    // A writer whose input changes while it writes looks again and again until it is done, so
    // the switch is left alone during a write (endWrite lowers it).
    if (! writing && applyPort.getValue())
        applyPort.setValue (false);

    repaint();
}

//==============================================================================
BatchArtworkEditor::BatchArtworkEditor()
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this))
{
    addAndMakeVisible (editor);
    editor.enabledInput.connectTo (editableInput, true);
    modifiedInput.connectTo (editor.modifiedPort, true);
    valueInput.connectTo (editor.editedValuePort, true);
    addPort (valuesInput);
}

BatchArtworkEditor::~BatchArtworkEditor()
{
    removePort (valuesInput);
    modifiedInput.disconnect();
    valueInput.disconnect();
    editor.enabledInput.disconnect();
}

void BatchArtworkEditor::resized()
{
    editor.setBounds (getLocalBounds());
}

void BatchArtworkEditor::portsChanged()
{
    if (! hasChanged (&valuesInput))
        return;

    const auto& values = valuesInput.getValue();
    std::vector<lube::Value> artworks;
    artworks.reserve ((std::size_t) values.size());

    for (int i = 0; i < values.size(); ++i)
        artworks.push_back (values.get (i));

    editor.valueInput.setValue (tracks::createArtworkOfValues (artworks));
}

} // namespace vmod
