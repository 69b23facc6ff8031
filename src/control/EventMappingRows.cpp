#include "control/EventMappingRows.h"

#include "control/ControlCenter.h"
#include "control/EventMapping.h"
#include "control/MappingSet.h"

namespace control
{

namespace
{
MappingMenuChooser& menuChooser()
{
    static MappingMenuChooser chooser;
    return chooser;
}

int runMenu (juce::PopupMenu menu)
{
    if (menuChooser())
        return menuChooser() (menu);
    return menu.show();
}

juce::String addressGroup (EventMappingSet& set, const ControlAddress& address)
{
    auto* centre = set.getControlCenter();
    return centre != nullptr ? centre->getGroup (address) : juce::String();
}

ControlAddress firstMemberOf (EventMappingEditor& editor, const juce::String& group, std::uint8_t instance, bool& found)
{
    found = false;
    auto* set = editor.getEventMappingSet();
    auto* centre = set != nullptr ? set->getControlCenter() : nullptr;
    if (centre == nullptr)
        return {};

    const auto members = centre->listControlAddressesOfGroup (group, instance);
    if (members.empty())
        return {};

    auto first = members.front();
    first.setInstance (instance);
    found = true;
    return first;
}

juce::Font plainFont (float height)
{
    return juce::Font (height, juce::Font::plain);
}

juce::Path disc()
{
    juce::Path path;
    path.setUsingNonZeroWinding (false);
    path.addEllipse (0.0f, 0.0f, 100.0f, 100.0f);
    return path;
}
} // namespace

void setMappingMenuChooser (MappingMenuChooser chooser)
{
    menuChooser() = std::move (chooser);
}

juce::PopupMenu createMappingsMenu (EventMappingSet& set, const ControlAddress& address)
{
    juce::PopupMenu menu;
    const auto mappingTemplate = set.makeMappingFor (address);
    const int count = set.countMappings (mappingTemplate);
    const bool inGroup = addressGroup (set, address).isNotEmpty();

    for (int i = 0; i < count; ++i)
    {
        juce::String text = juce::String (i);

        if (! inGroup)
        {
            EventMapping mapping;
            if (set.getMapping (mappingTemplate, i, mapping) && mapping.getNumEvents() == 1)
                text = mapping.getFirstEvent().getDescription (true);
            else
                text = "corrupted mapping";
        }

        menu.addItem (i + 1, text);
    }

    return menu;
}

//==============================================================================
EventMappingEditor::MappingRow::MappingRow (EventMappingEditor& owner) : editor (owner)
{
    // Clicks on the row itself reach its tree item; its buttons take their own.
    setInterceptsMouseClicks (false, true);
}

EventMappingEditor::MappingButton& EventMappingEditor::MappingRow::addButton (MappingButton* button)
{
    buttons.add (button);
    addChildComponent (button);
    return *button;
}

int EventMappingEditor::MappingRow::getLabelAreaWidth() const
{
    const auto font = plainFont (0.7f * static_cast<float> (getHeight()));
    return juce::jmax (40, font.getStringWidth (getLabel())) + 4;
}

void EventMappingEditor::MappingRow::resized()
{
    const int h = getHeight();
    const int labelArea = getLabelAreaWidth();
    const int count = buttons.size();
    int x = getWidth();

    // The last three are edit, remove and create; only the mapping buttons before them hide.
    auto* edit = count >= 3 ? buttons[count - 3] : nullptr;
    if (edit != nullptr)
        edit->setEnabled (false);

    bool hidden = false;

    for (int i = count; --i >= 0;)
    {
        auto* button = buttons[i];
        const int width = button->getWidthForHeight (h - 2);
        button->setBounds (x - width, 1, width, h - 2);

        if (width > 0)
            x -= width + 1;

        if (i < count - 3)
        {
            const bool covers = labelArea > x;
            button->setVisible (! covers);
            hidden |= covers;
        }
    }

    if (edit != nullptr)
        edit->setEnabled (hidden);
}

void EventMappingEditor::MappingRow::paint (juce::Graphics& g)
{
    int right = getWidth();
    for (auto* child : getChildren())
        if (child->isVisible())
        {
            right = child->getX();
            break;
        }

    const int h = getHeight();
    g.setColour (editor.getTextColour());
    g.setFont (plainFont (0.7f * static_cast<float> (h)));
    g.drawFittedText (getLabel(), 4, 0, juce::jmax (40, right - 5), h, juce::Justification::centredLeft, 1, 0.7f);
}

//==============================================================================
EventMappingEditor::SimpleMappingRow::SimpleMappingRow (EventMappingEditor& owner, const ControlAddress& controlAddress)
    : MappingRow (owner), address (controlAddress)
{
    auto* set = editor.getEventMappingSet();
    const bool readOnly = isReadOnly();
    int count = 0;

    if (set != nullptr)
    {
        const auto mappingTemplate = set->makeMappingFor (address);
        count = set->countMappings (mappingTemplate);

        for (int i = 0; i < count; ++i)
        {
            EventMapping mapping;
            juce::String text = "corrupted mapping";

            if (set->getMapping (mappingTemplate, i, mapping) && mapping.getNumEvents() == 1)
            {
                text = set->getMappingName (mappingTemplate, i);
                if (text.isEmpty())
                    text = mapping.getFirstEvent().getShortDescription (true);
            }

            addButton (new SimpleMappingChangeButton (editor, address, text, i)).setEnabled (! readOnly);
        }
    }

    addButton (new SimpleMappingEditButton (editor, address)).setVisible (count > 0 && ! readOnly);
    addButton (new SimpleMappingRemoveButton (editor, address)).setVisible (count > 0 && ! readOnly);
    addButton (new SimpleMappingCreateButton (editor, address)).setVisible (count < mappingLimit && ! readOnly);
}

juce::String EventMappingEditor::SimpleMappingRow::getLabel() const
{
    auto* set = editor.getEventMappingSet();
    auto* centre = set != nullptr ? set->getControlCenter() : nullptr;
    return centre != nullptr ? centre->getDisplayName (address) : juce::String();
}

//==============================================================================
EventMappingEditor::ComplexMappingRow::ComplexMappingRow (EventMappingEditor& owner, const juce::String& groupName,
                                                          std::uint8_t groupInstance)
    : MappingRow (owner), group (groupName), instance (groupInstance)
{
    bool found = false;
    const auto first = firstMemberOf (editor, group, instance, found);
    if (! found)
        return;

    auto* set = editor.getEventMappingSet();
    label = set->getControlCenter()->getDisplayName (first);

    const bool readOnly = isReadOnly();
    const auto mappingTemplate = set->makeMappingFor (first);
    const int count = set->countMappings (mappingTemplate);

    for (int i = 0; i < count; ++i)
    {
        auto text = set->getMappingName (mappingTemplate, i);
        if (text.isEmpty())
            text = group;

        addButton (new ComplexMappingChangeButton (editor, first, instance, group, text, i)).setEnabled (! readOnly);
    }

    addButton (new ComplexMappingEditButton (editor, first, instance, group)).setVisible (! readOnly && count > 0);
    addButton (new ComplexMappingRemoveButton (editor, first)).setVisible (! readOnly && count > 0);
    addButton (new ComplexMappingCreateButton (editor, first)).setVisible (! readOnly && count < mappingLimit);
}

//==============================================================================
EventMappingEditor::MappingButton::MappingButton (EventMappingEditor& owner, const ControlAddress& controlAddress,
                                                  const juce::String& name)
    : juce::Button (name), editor (owner), address (controlAddress)
{
    setWantsKeyboardFocus (false);
}

const juce::Path& EventMappingEditor::MappingButton::plusIcon()
{
    static const juce::Path path = [] {
        auto p = disc();
        p.addRectangle (22.0f, 43.0f, 56.0f, 14.0f);
        p.addRectangle (43.0f, 22.0f, 14.0f, 21.0f);
        p.addRectangle (43.0f, 57.0f, 14.0f, 21.0f);
        return p;
    }();
    return path;
}

const juce::Path& EventMappingEditor::MappingButton::minusIcon()
{
    static const juce::Path path = [] {
        auto p = disc();
        p.addRectangle (22.0f, 43.0f, 56.0f, 14.0f);
        return p;
    }();
    return path;
}

const juce::Path& EventMappingEditor::MappingButton::triangleIcon()
{
    static const juce::Path path = [] {
        auto p = disc();
        p.addTriangle (22.0f, 29.0f, 78.0f, 29.0f, 50.0f, 78.0f);
        return p;
    }();
    return path;
}

const juce::Path& EventMappingEditor::MappingButton::linkIcon()
{
    static const juce::Path path = [] {
        juce::Path p;
        p.setUsingNonZeroWinding (false);
        const float from = -0.2f, to = juce::MathConstants<float>::pi + 0.2f;
        p.addPieSegment (0.0f, 0.0f, 100.0f, 100.0f, from, to, 0.75f);
        p.addPieSegment (30.0f, 0.0f, 100.0f, 100.0f, from, to, 0.75f);
        return p;
    }();
    return path;
}

void EventMappingEditor::MappingButton::paintIcon (juce::Graphics& g, const juce::Path& icon, juce::Colour colour,
                                                   float opacity, bool rightEdge) const
{
    const auto area = getLocalBounds().toFloat().reduced (2.0f);
    if (area.isEmpty())
        return;

    const auto placement = rightEdge ? juce::Justification::centredRight : juce::Justification::centredLeft;
    g.setColour (colour.withMultipliedAlpha (opacity));
    g.fillPath (icon, icon.getTransformToScaleToFit (area, true, placement));
}

void EventMappingEditor::MappingButton::paintMappingFace (juce::Graphics& g, const juce::String& text, bool over,
                                                          bool down) const
{
    const auto textColour = editor.getTextColour();
    const int w = getWidth(), h = getHeight();

    if (isEnabled())
    {
        g.setColour (textColour.withMultipliedAlpha (down ? 0.4f : (over ? 0.2f : 0.1f)));
        g.fillRect (getLocalBounds());
        juce::LookAndFeel_V2::drawBevel (g, 0, 0, w, h, 2, juce::Colours::white.withAlpha (0.4f),
                                         juce::Colours::black.withAlpha (0.4f), true, true);
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawRect (getLocalBounds(), 1);
    }

    g.setColour (textColour);
    g.setFont (plainFont (0.6f * static_cast<float> (h)));
    g.drawFittedText (text, getLocalBounds().reduced (3), juce::Justification::centred, 1, 0.7f);
}

int EventMappingEditor::MappingButton::mappingWidthForHeight (const juce::String& text, int height)
{
    if (height <= 0)
        return 0;

    const int width = plainFont (0.6f * static_cast<float> (height)).getStringWidth (text) + 6;
    return juce::jlimit (4 * height, 8 * height, width);
}

void EventMappingEditor::MappingButton::learn (EventMappingEditor& editor, const ControlAddress& address, int index)
{
    if (auto* mapping = editor.getControllerMapping())
        mapping->liveMapControl (address, index, editor.getLookAndFeelSource());
}

void EventMappingEditor::MappingButton::chooseMapping (
    EventMappingEditor& editor, const ControlAddress& address,
    const std::function<void (EventMappingEditor&, const ControlAddress&, int)>& act)
{
    // The editor outlives its rows: only it and the copied address are used from here on.
    auto* set = editor.getEventMappingSet();
    if (set == nullptr)
        return;

    const int count = set->countMappings (set->makeMappingFor (address));
    if (count == 1)
    {
        act (editor, address, 0);
        return;
    }

    if (count < 1)
        return;

    const juce::Component::SafePointer<EventMappingEditor> safeEditor (&editor);
    const int chosen = runMenu (createMappingsMenu (*set, address));

    if (safeEditor != nullptr && chosen > 0)
        act (editor, address, chosen - 1);
}

//==============================================================================
namespace
{
void removeMapping (EventMappingEditor& editor, const ControlAddress& address, int index)
{
    if (auto* set = editor.getEventMappingSet())
        set->removeMapping (set->makeMappingFor (address), index);
}

// The button (and its row) may be gone once the learn window or the menu has run: each action
// copies what it needs from the button first and touches nothing of it afterwards.
template <typename Action>
void actDetached (EventMappingEditor& editor, const ControlAddress& address, Action action)
{
    auto& detachedEditor = editor;
    const auto detachedAddress = address;
    action (detachedEditor, detachedAddress);
}
} // namespace

EventMappingEditor::SimpleMappingCreateButton::SimpleMappingCreateButton (EventMappingEditor& owner,
                                                                          const ControlAddress& controlAddress)
    : MappingButton (owner, controlAddress, {})
{
    setTooltip ("Add mapping...");
}

void EventMappingEditor::SimpleMappingCreateButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    paintIcon (g, plusIcon(), editor.getCreateColour(), stateOpacity (over, down), false);
}

void EventMappingEditor::SimpleMappingCreateButton::clicked()
{
    actDetached (editor, address, [] (EventMappingEditor& e, const ControlAddress& a) { learn (e, a, -1); });
}

//==============================================================================
EventMappingEditor::SimpleMappingChangeButton::SimpleMappingChangeButton (EventMappingEditor& owner,
                                                                          const ControlAddress& controlAddress,
                                                                          const juce::String& mappingText, int mappingIndex)
    : MappingButton (owner, controlAddress, mappingText), text (mappingText), index (mappingIndex)
{
    setTooltip ("Change mapping...");
}

void EventMappingEditor::SimpleMappingChangeButton::enablementChanged()
{
    setTooltip (isEnabled() ? "Change mapping..." : juce::String());
    MappingButton::enablementChanged();
}

void EventMappingEditor::SimpleMappingChangeButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    paintMappingFace (g, text, over, down);
}

void EventMappingEditor::SimpleMappingChangeButton::clicked()
{
    const int mappingIndex = index;
    actDetached (editor, address, [mappingIndex] (EventMappingEditor& e, const ControlAddress& a) { learn (e, a, mappingIndex); });
}

//==============================================================================
EventMappingEditor::SimpleMappingEditButton::SimpleMappingEditButton (EventMappingEditor& owner,
                                                                      const ControlAddress& controlAddress)
    : MappingButton (owner, controlAddress, {})
{
    setTooltip ("Change mapping...");
}

void EventMappingEditor::SimpleMappingEditButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    paintIcon (g, triangleIcon(), editor.getEditColour(), isEnabled() ? stateOpacity (over, down) : 0.1f, false);
}

void EventMappingEditor::SimpleMappingEditButton::clicked()
{
    actDetached (editor, address, [] (EventMappingEditor& e, const ControlAddress& a) {
        chooseMapping (e, a, [] (EventMappingEditor& ed, const ControlAddress& ad, int i) { learn (ed, ad, i); });
    });
}

//==============================================================================
EventMappingEditor::SimpleMappingRemoveButton::SimpleMappingRemoveButton (EventMappingEditor& owner,
                                                                          const ControlAddress& controlAddress)
    : MappingButton (owner, controlAddress, {})
{
    setTooltip ("Remove mapping...");
}

void EventMappingEditor::SimpleMappingRemoveButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    paintIcon (g, minusIcon(), editor.getRemoveColour(), stateOpacity (over, down), false);
}

void EventMappingEditor::SimpleMappingRemoveButton::clicked()
{
    actDetached (editor, address,
                 [] (EventMappingEditor& e, const ControlAddress& a) { chooseMapping (e, a, removeMapping); });
}

//==============================================================================
EventMappingEditor::ComplexMappingCreateButton::ComplexMappingCreateButton (EventMappingEditor& owner,
                                                                            const ControlAddress& controlAddress)
    : MappingButton (owner, controlAddress, {})
{
    setTooltip ("Add complex mapping...");
}

void EventMappingEditor::ComplexMappingCreateButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto opacity = stateOpacity (over, down);
    paintIcon (g, linkIcon(), editor.getCreateColour(), opacity * 0.7f, true);
    paintIcon (g, plusIcon(), editor.getCreateColour(), opacity, false);
}

void EventMappingEditor::ComplexMappingCreateButton::clicked()
{
    actDetached (editor, address, [] (EventMappingEditor& e, const ControlAddress& a) { learn (e, a, -1); });
}

//==============================================================================
EventMappingEditor::ComplexMappingChangeButton::ComplexMappingChangeButton (EventMappingEditor& owner,
                                                                            const ControlAddress& controlAddress,
                                                                            std::uint8_t groupInstance,
                                                                            const juce::String& groupName,
                                                                            const juce::String& mappingText, int mappingIndex)
    : MappingButton (owner, controlAddress, "ComplexMappingChangeButton"), instance (groupInstance), group (groupName),
      text (mappingText), index (mappingIndex)
{
    setTooltip ("Change complex mapping...");
}

void EventMappingEditor::ComplexMappingChangeButton::enablementChanged()
{
    setTooltip (isEnabled() ? "Change complex mapping..." : juce::String());
    MappingButton::enablementChanged();
}

void EventMappingEditor::ComplexMappingChangeButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    paintMappingFace (g, text, over, down);
}

void EventMappingEditor::ComplexMappingChangeButton::clicked()
{
    bool found = false;
    const auto first = firstMemberOf (editor, group, instance, found);
    if (! found)
        return;

    const int mappingIndex = index;
    actDetached (editor, first, [mappingIndex] (EventMappingEditor& e, const ControlAddress& a) { learn (e, a, mappingIndex); });
}

//==============================================================================
EventMappingEditor::ComplexMappingEditButton::ComplexMappingEditButton (EventMappingEditor& owner,
                                                                        const ControlAddress& controlAddress,
                                                                        std::uint8_t groupInstance, const juce::String& groupName)
    : MappingButton (owner, controlAddress, "ComplexMappingEditButton"), instance (groupInstance), group (groupName)
{
    setTooltip ("Change complex mapping...");
}

void EventMappingEditor::ComplexMappingEditButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto opacity = isEnabled() ? stateOpacity (over, down) : 0.1f;
    paintIcon (g, linkIcon(), editor.getEditColour(), opacity * 0.7f, true);
    paintIcon (g, triangleIcon(), editor.getEditColour(), opacity, false);
}

void EventMappingEditor::ComplexMappingEditButton::clicked()
{
    bool found = false;
    const auto first = firstMemberOf (editor, group, instance, found);
    if (! found)
        return;

    actDetached (editor, first, [] (EventMappingEditor& e, const ControlAddress& a) {
        chooseMapping (e, a, [] (EventMappingEditor& ed, const ControlAddress& ad, int i) { learn (ed, ad, i); });
    });
}

//==============================================================================
EventMappingEditor::ComplexMappingRemoveButton::ComplexMappingRemoveButton (EventMappingEditor& owner,
                                                                            const ControlAddress& controlAddress)
    : MappingButton (owner, controlAddress, {})
{
    setTooltip ("Remove complex mapping...");
}

void EventMappingEditor::ComplexMappingRemoveButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto opacity = stateOpacity (over, down);
    paintIcon (g, linkIcon(), editor.getRemoveColour(), opacity * 0.7f, true);
    paintIcon (g, minusIcon(), editor.getRemoveColour(), opacity, false);
}

void EventMappingEditor::ComplexMappingRemoveButton::clicked()
{
    actDetached (editor, address,
                 [] (EventMappingEditor& e, const ControlAddress& a) { chooseMapping (e, a, removeMapping); });
}

} // namespace control
