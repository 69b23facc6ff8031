#include "tracks/list/RecordSessionPathType.h"

#include "tracks/PropertyValueEditors.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/Style.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks
{

const RecordSessionPathType& RecordSessionPathType::getInstance()
{
    static const RecordSessionPathType instance;
    return instance;
}

lube::ValueEditor* RecordSessionPathType::createEditor (const lube::ValueData&) const
{
    return new RecordSessionPathEditor();
}

bool RecordSessionPathType::isEditorFor (const lube::ValueData&, lube::ValueEditor* editor) const
{
    return dynamic_cast<RecordSessionPathEditor*> (editor) != nullptr;
}

void RecordSessionPathType::getPreferredWidths (const lube::ValueData&, lube::PreferredWidths& widths, const lube::Style& style) const
{
    lube::LubeLookAndFeel::getValueTextWidthsWith (style.getLookAndFeel(), widths, TRANS (" TRACKLIST "), style);
}

void RecordSessionPathType::paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                                   const lube::Style& style) const
{
    if (textOf (data).isEmpty())
        return;

    const auto bounds = area.reduced (4, 1);
    juce::TextButton button (TRANS ("TRACKLIST"));
    button.setBounds (bounds);

    auto& lookAndFeel = style.getLookAndFeel();
    button.setLookAndFeel (&lookAndFeel);
    const bool down = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (bounds.getPosition());
    lookAndFeel.drawButtonBackground (g, button, juce::Colour (63, 63, 63), false, down);
    lookAndFeel.drawButtonText (g, button, false, down);
    button.setLookAndFeel (nullptr);
}

} // namespace tracks
