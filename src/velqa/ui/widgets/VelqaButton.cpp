#include "velqa/ui/widgets/VelqaButton.h"

#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"

#include <algorithm>

namespace velqa
{

VelqaButton::VelqaButton (const juce::String& name, int count)
    : juce::Button (name), stateCount (juce::jmax (1, count))
{
    for (int i = 1; i < stateCount; ++i)
        stateTexts.add (name);

    setButtonText (name);

    // The desk's buttons leave the keyboard to the keyboard mapping: one that took the focus
    // on a click would answer Return itself.
    setWantsKeyboardFocus (false);
}

VelqaButton::~VelqaButton() = default;

void VelqaButton::setImage (int role, const juce::Image& image)
{
    auto it = images.find (role);
    const bool changed = it == images.end() || it->second != image;
    vice::setImage (images, role, image);

    if (role == normalRole && image.isValid())
    {
        hitArea.clear();
        image.createSolidAreaMask (hitArea, 0.1f);
    }

    if (changed)
        repaint();
}

void VelqaButton::setText (const juce::String& text, int forState)
{
    if (forState < 0)
    {
        for (auto& t : stateTexts)
            t = text;

        setButtonText (text);
    }
    else if (forState == 0)
        setButtonText (text);
    else if (forState < stateCount)
        stateTexts.set (forState - 1, text);
}

juce::String VelqaButton::getText (int forState) const
{
    if (forState <= 0 || forState >= stateCount)
        return getButtonText();

    return stateTexts[forState - 1];
}

void VelqaButton::setState (int newState, bool notify)
{
    if (newState == state)
        return;

    state = newState;

    if (stateCount == 2)
        setToggleState (state != 0, notify ? juce::sendNotification : juce::dontSendNotification);

    repaint();

    if (notify)
        notifyValueListeners();
}

void VelqaButton::nextState (bool notify)
{
    setState ((state + 1) % stateCount, notify);
}

void VelqaButton::previousState (bool notify)
{
    setState ((state + stateCount - 1) % stateCount, notify);
}

void VelqaButton::setHighlighted (bool shouldBeHighlighted)
{
    if (highlighted != shouldBeHighlighted)
    {
        highlighted = shouldBeHighlighted;
        repaint();
    }
}

void VelqaButton::addListener (VelqaButtonListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void VelqaButton::removeListener (VelqaButtonListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void VelqaButton::notifyValueListeners()
{
    const auto copy = listeners;

    for (auto* l : copy)
        if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
            l->velqaButtonValueChanged (*this);
}

juce::Image VelqaButton::chooseImage (int offset, int s, bool over, bool down, bool isHighlightedNow) const
{
    auto present = [this, offset] (int role) { return vice::hasImage (images, role + offset); };
    auto image = [this, offset] (int role) { return vice::findImage (images, role + offset); };

    int top = -1;

    for (int r = 4; r >= 0; --r)
        if (present (r))
        {
            top = r;
            break;
        }

    const bool own = s >= 0 && s <= top;
    const int disabled = offset == 0 ? disabledRole : secondDisabledRole;
    const int highlight = (offset == 0 ? highlightedRole : secondHighlightedRole) - offset;

    if (! isEnabled() && vice::hasImage (images, disabled))
        return vice::findImage (images, disabled);

    if (isHighlightedNow && ! down)
    {
        if (present (s + highlight))
            return image (s + highlight);
        if (own && present (s))
            return image (s);
    }

    auto chain = [&] (std::initializer_list<std::pair<bool, int>> candidates)
    {
        for (const auto& [allowed, role] : candidates)
            if (allowed && present (role))
                return image (role);

        return juce::Image();
    };

    if (! over && ! down)
        return chain ({ { own, s }, { true, normalRole } });

    if (down && ! over)
        return chain ({ { own, s + pressedRole }, { own, s }, { true, pressedRole }, { true, normalRole } });

    if (over && ! down)
        return chain ({ { own, s + overRole }, { own, s }, { true, overRole }, { true, normalRole } });

    return chain ({ { own, s + overPressedRole },
                    { s >= 0, s + pressedRole },
                    { own, s },
                    { true, overPressedRole },
                    { true, normalRole } });
}

juce::Image VelqaButton::getImage (int forState, bool over, bool down, bool isHighlightedNow) const
{
    return chooseImage (0, forState, over, down, isHighlightedNow);
}

juce::Image VelqaButton::getSecondImage (int forState, bool over, bool down, bool isHighlightedNow) const
{
    return chooseImage (secondSetOffset, forState, over, down, isHighlightedNow);
}

void VelqaButton::clicked (const juce::ModifierKeys& modifiers)
{
    juce::Button::clicked (modifiers);

    if (! getClickingTogglesState())
        return;

    if (stateCount == 2)
    {
        setState (getToggleState() ? 1 : 0, false);
        return;
    }

    const auto mods = clickModifiers.value_or (modifiers);

    if (mods.isRightButtonDown())
        previousState (false);
    else
        nextState (false);

    notifyValueListeners();
}

void VelqaButton::mouseDown (const juce::MouseEvent& e)
{
    clickModifiers = e.mods;
    juce::Button::mouseDown (e);
    clickModifiers.reset();
}

void VelqaButton::mouseUp (const juce::MouseEvent& e)
{
    clickModifiers = e.mods;
    juce::Button::mouseUp (e);
    clickModifiers.reset();
}

void VelqaButton::buttonStateChanged()
{
    const auto copy = listeners;

    for (auto* l : copy)
        if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
            l->velqaButtonStateChanged (*this);
}

bool VelqaButton::hitTest (int x, int y)
{
    if (auto* lf = dynamic_cast<VelqaLookAndFeel*> (&getLookAndFeel()))
        return lf->hitTestButton (*this, x, y);

    return juce::Button::hitTest (x, y);
}

void VelqaButton::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! wheelSteps)
    {
        juce::Button::mouseWheelMove (e, wheel);
        return;
    }

    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;

    if (delta > 0.0f)
        nextState (true);
    else if (delta < 0.0f)
        previousState (true);
}

void VelqaButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    if (stateCount == 2)
        state = getToggleState() ? 1 : 0;

    if (auto* lf = dynamic_cast<VelqaLookAndFeel*> (&getLookAndFeel()))
    {
        lf->drawImageButton (g, *this, over);
        return;
    }

    auto& lf = getLookAndFeel();
    lf.drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), over, down);
    g.setColour (findColour (juce::TextButton::textColourOffId));
    g.setFont (juce::jmin (15.0f, getHeight() * 0.6f));
    g.drawFittedText (getCurrentText(), getLocalBounds().reduced (2), juce::Justification::centred, 2);
}

//==============================================================================
juce::Font makeLocatorFont (float height)
{
    return juce::Font ("Arial", height, juce::Font::plain);
}

namespace
{
juce::Colour ownColourOf (juce::Component& c, int id)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (auto* lf = dynamic_cast<VelqaLookAndFeel*> (&p->getLookAndFeel()))
            return lf->getSpecifiedColour (id, &c);

    return getPaletteColour0();
}
} // namespace

FlagButton::FlagButton (LocatorButton& o)
    : VelqaButton ("FlagButton " + juce::String (o.getIndex()), 2), owner (o)
{
}

void FlagButton::setFlagColour (juce::Colour c)
{
    if (c != colour)
    {
        colour = c;
        repaint();
    }
}

void FlagButton::setDragHover (bool hover)
{
    if (hover != dragHover)
    {
        dragHover = hover;
        repaint();
    }
}

void FlagButton::mouseDown (const juce::MouseEvent&)
{
    dragging = false;
}

void FlagButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging || ! owner.isLocatorSet())
        return;

    takingSnapshot = true;
    auto snapshot = owner.createComponentSnapshot (owner.getLocalBounds());
    takingSnapshot = false;
    snapshot.multiplyAllAlphas (0.5f);

    const auto offset = -e.getMouseDownPosition();
    startDragging ("Locator" + juce::String (owner.getIndex() + 1), this, juce::ScaledImage (snapshot), true,
                   &offset);
    dragging = true;
}

void FlagButton::mouseUp (const juce::MouseEvent& e)
{
    if (! owner.isLocatorSet() || ! getLocalBounds().contains (e.getPosition()))
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Rename");
    juce::Component::SafePointer<LocatorButton> safeOwner (&owner);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safeOwner] (int result)
                        {
                            if (result == 1 && safeOwner != nullptr)
                                safeOwner->startRenaming();
                        });
}

void FlagButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const bool set = owner.isLocatorSet();

    if ((! set && ! dragHover) || down)
        g.fillAll (juce::Colour (0xffd3d3d3));
    else
        g.fillAll (dragHover ? colour.darker (0.8f) : colour);

    g.setColour (juce::Colours::black);
    const int w = getWidth(), h = getHeight();

    if (set && over && ! takingSnapshot)
    {
        const int d = (w - 2) / 2;
        const int m = juce::jmin (d, h);
        const int c = (h - m) / 2;
        juce::Path triangle;
        triangle.addTriangle (1.0f, (float) c, (float) (w - 1), (float) c, (float) (d + 1), (float) (c + m));
        g.fillPath (triangle);
    }
    else
    {
        g.setFont (makeLocatorFont ((float) h));
        g.drawText (juce::String (owner.getIndex() + 1), getLocalBounds(), juce::Justification::centred, false);
    }
}

bool FlagButton::isInterestedInDragSource (const SourceDetails& details)
{
    auto* source = dynamic_cast<FlagButton*> (details.sourceComponent.get());
    // A flag dropped on its own locator would move the locator onto itself: nothing to do.
    return source != nullptr && source != this && &source->owner != &owner
           && source->owner.getGroup() == owner.getGroup();
}

void FlagButton::itemDragEnter (const SourceDetails& details)
{
    setDragHover (isInterestedInDragSource (details));
}

void FlagButton::itemDragMove (const SourceDetails& details)
{
    setDragHover (isInterestedInDragSource (details));
}

void FlagButton::itemDragExit (const SourceDetails&)
{
    setDragHover (false);
}

void FlagButton::itemDropped (const SourceDetails& details)
{
    setDragHover (false);

    if (isInterestedInDragSource (details) && owner.getCallback() != nullptr)
        if (auto* source = dynamic_cast<FlagButton*> (details.sourceComponent.get()))
            owner.getCallback()->locatorDropped (owner.getIndex(), source->owner.getIndex());
}

//==============================================================================
LabelEditor::LabelEditor (LocatorButton& o) : juce::TextEditor ("LabelEditor"), owner (o) {}

bool LabelEditor::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        owner.finishRenaming (true);
        return true;
    }

    if (key == juce::KeyPress::escapeKey)
    {
        owner.finishRenaming (false);
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

void LabelEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);

    if (isVisible())
        owner.finishRenaming (false);
}

//==============================================================================
LocatorButton::LocatorButton (int idx, int grp)
    : VelqaButton ("Locator " + juce::String (idx), 2), index (idx), group (grp), flag (*this), editor (*this)
{
    flag.setFlagColour (getCueColour (index + 1));
    addAndMakeVisible (flag);
    // The locator draws its own name or time; no state text may show under it.
    setText ({}, -1);
    addChildComponent (editor);
}

LocatorButton::~LocatorButton() = default;

void LocatorButton::setStartMs (double ms)
{
    startMs = static_cast<int> (ms);
    repaint();
}

void LocatorButton::setEndMs (double ms)
{
    endMs = static_cast<int> (ms);
    repaint();
}

void LocatorButton::setLabel (const juce::String& text)
{
    label = text;
    repaint();
}

void LocatorButton::setLocatorSet (bool isSet)
{
    setState (isSet ? 1 : 0, false);
}

juce::String LocatorButton::formatTime (int ms)
{
    const int tenths = ms / 100;
    return juce::String::formatted ("%02d:%02d:%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
}

juce::String LocatorButton::getDisplayText() const
{
    if (label.isNotEmpty())
        return label;

    if (! isLocatorSet())
        return {};

    if (endMs > startMs)
        return formatTime (startMs) + " - " + formatTime (endMs);

    return formatTime (startMs);
}

void LocatorButton::resized()
{
    flag.setBounds (1, 1, 10, getHeight() - 2);
    editor.setBounds (flag.getRight() + 1, 1, getWidth() - flag.getWidth() - 2, getHeight() - 3);
}

void LocatorButton::startRenaming()
{
    const auto textColour = ownColourOf (*this, 7);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    editor.setFont (makeLocatorFont ((float) getHeight() - 2.0f));
    editor.setText (label, false);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    repaint();
}

void LocatorButton::finishRenaming (bool commit)
{
    if (commit && callback != nullptr)
        callback->locatorRenamed (index, editor.getText());

    editor.setVisible (false);
    repaint();
}

juce::Colour LocatorButton::locatorColour() const
{
    return startMs == endMs ? getCueColour (index + 1) : getCueMarkerColour (index + 1);
}

void LocatorButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    flag.setFlagColour (locatorColour());
    VelqaButton::paintButton (g, over || editor.isVisible(), down);

    if (editor.isVisible())
        return;

    const auto colour = ownColourOf (*this, 7);
    g.setColour (down ? colour.contrasting (1.0f) : colour);
    g.setFont (makeLocatorFont ((float) getHeight()));
    g.drawText (getDisplayText(), juce::Rectangle<int> (12, 0, getWidth() - 14, getHeight()),
                juce::Justification::centred, true);
}

} // namespace velqa
