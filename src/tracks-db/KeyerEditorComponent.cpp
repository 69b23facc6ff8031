#include "tracks-db/KeyerEditorComponent.h"

#include "tracks-db/KeyerObjectEditor.h"

#include <cmath>

namespace tracks_db
{

namespace
{
juce::Point<float> chromaOf (juce::Colour c)
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    const auto eightBit = [] (float v) { return (float) juce::jlimit (0, 255, juce::roundToInt (v * 255.0f)) / 255.0f; };
    return { eightBit (-0.1687f * r - 0.3313f * g + 0.5f * b + 0.5f), eightBit (0.5f * r - 0.4187f * g - 0.0813f * b + 0.5f) };
}

bool isKey (juce::Colour colour) { return colour.getARGB() != 0; }
} // namespace

float getKeyAlpha (juce::Colour colour, juce::Colour key, float p1, float p2)
{
    const float d = chromaOf (colour).getDistanceFrom (chromaOf (key));
    if (p1 > d)
        return 0.0f;
    if (d < p2)
        return (d - p1) / (p2 - p1);
    return 1.0f;
}

//==============================================================================
ColorPicker::ColorPicker()
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setTooltip (TRANS ("Chroma key: Pick a transparent color (green or blue backgrounds are more commonly used)"));
}

void ColorPicker::setPicture (const juce::Image& image)
{
    pictureSet = image.isValid();
    picture = image;
    refreshPreview();
}

void ColorPicker::resized()
{
    if (pictureSet)
        offset = { (getWidth() - picture.getWidth()) / 2, (getHeight() - picture.getHeight()) / 2 };
}

void ColorPicker::refreshPreview()
{
    if (pictureSet)
    {
        preview = picture.convertedToFormat (juce::Image::ARGB);
        preview.duplicateIfShared();

        if (isKey (keyColour))
        {
            const juce::Image::BitmapData source (picture, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData target (preview, juce::Image::BitmapData::readWrite);
            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < picture.getWidth(); ++x)
                {
                    const auto c = source.getPixelColour (x, y);
                    target.setPixelColour (x, y, c.withMultipliedAlpha (getKeyAlpha (c, keyColour, tolerances[0], tolerances[1])));
                }
        }
    }
    else
    {
        preview = {};
    }
    resized();
    repaint();
}

void ColorPicker::pick (juce::Point<int> point)
{
    const auto inPicture = point - offset;
    if (listener == nullptr || ! pictureSet || ! picture.getBounds().contains (inPicture))
        return;

    pickedColour = picture.getPixelAt (inPicture.x, inPicture.y);
    listener->colourPicked (pickedColour);
}

void ColorPicker::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (! pictureSet)
        return;

    const auto area = picture.getBounds() + offset;
    g.saveState();
    g.reduceClipRegion (area);
    for (int y = area.getY(), row = 0; y < area.getBottom(); y += 16, ++row)
        for (int x = area.getX(), column = 0; x < area.getRight(); x += 16, ++column)
        {
            g.setColour (((row + column) & 1) == 0 ? juce::Colours::white : juce::Colour (0xffd6d6d6));
            g.fillRect (x, y, 16, 16);
        }
    g.restoreState();
    g.drawImageAt (preview, offset.x, offset.y);
}

//==============================================================================
void ColorSwatch::setColour (juce::Colour newColour)
{
    if (newColour != colour)
    {
        colour = newColour;
        repaint();
    }
}

void ColorSwatch::paint (juce::Graphics& g)
{
    if (isKey (colour))
    {
        g.fillAll (colour.withAlpha (1.0f));
        g.setColour (colour);
        g.fillRect (getLocalBounds().reduced (1));
    }
    else
    {
        g.setColour (juce::Colours::white);
        g.drawRect (getLocalBounds(), 1);
    }
}

//==============================================================================
KeyerEditorComponent::KeyerEditorComponent (KeyerObjectEditor& owner) : editor (owner)
{
    if (auto* current = CurrentSelection::getInstance())
        current->addListener (this);
    setSize (popupWidth, shortHeight);
    setWantsKeyboardFocus (true);

    enabledToggle.setButtonText (TRANS ("enabled"));
    fineTuneToggle.setButtonText (TRANS ("Fine tune"));
    hashLabel.setText ("#", juce::dontSendNotification);
    hashLabel.setJustificationType (juce::Justification::centredRight);
    hexLabel.setText ("000000", juce::dontSendNotification);
    hexLabel.setEditable (true, false, false);
    picker.setListener (this);

    const std::pair<juce::Label*, const char*> labels[] { { &redLabel, "R" }, { &greenLabel, "G" }, { &blueLabel, "B" },
                                                          { &p1Label, "P1" }, { &p2Label, "P2" } };
    for (auto [label, text] : labels)
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
    }

    const std::tuple<juce::Slider*, const char*, juce::uint32> colourSliders[] {
        { &red, "red", 0xfff26c4f }, { &green, "green", 0xff3bb878 }, { &blue, "blue", 0xff5574b9 } };
    for (auto [slider, name, colour] : colourSliders)
    {
        slider->setName (TRANS (name));
        slider->setSliderStyle (juce::Slider::LinearBar);
        slider->setTextBoxStyle (juce::Slider::TextBoxRight, true, 30, 20);
        slider->setRange (0.0, 255.0, 1.0);
        slider->setColour (juce::Slider::trackColourId, juce::Colour (colour));
    }
    for (auto* slider : { &p1, &p2 })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider->setRange (0.0, 1.0, 0.01);
        slider->setColour (juce::Slider::thumbColourId, juce::Colours::black);
    }

    typeLabel.setText (TRANS ("Key type") + TRANS (":"), juce::dontSendNotification);
    typeSelector.setName ("type");
    typeSelector.addItem ("chroma", 1);
    typeSelector.addItem ("luma", 2);
    typeSelector.addItem ("color", 3);

    for (juce::Component* child : std::initializer_list<juce::Component*> { &enabledToggle, &hashLabel, &hexLabel, &picker, &swatch,
                                                                            &fineTuneToggle, &redLabel, &greenLabel, &blueLabel,
                                                                            &red, &green, &blue, &p1Label, &p2Label, &p1, &p2 })
        addAndMakeVisible (child);
    addChildComponent (typeLabel);
    addChildComponent (typeSelector);

    enabledToggle.addListener (this);
    fineTuneToggle.addListener (this);
    for (auto* slider : { &red, &green, &blue, &p1, &p2 })
        slider->addListener (this);
    typeSelector.addListener (this);
    hexLabel.addListener (this);
}

KeyerEditorComponent::~KeyerEditorComponent()
{
    stopTimer();
    if (auto* current = CurrentSelection::getInstanceWithoutCreating())
        current->removeListener (this);
}

void KeyerEditorComponent::selectionChanged() { close(); }

void KeyerEditorComponent::resized()
{
    constexpr int w = popupWidth, h2 = popupWidth / 2;
    enabledToggle.setBounds (5, 4, 100, 16);
    hashLabel.setBounds (145, 4, 14, 16);
    hexLabel.setBounds (w - 55, 4, 55, 16);
    picker.setBounds (5, 25, 100, 100);
    swatch.setBounds (w - 105, 25, 100, 100);
    fineTuneToggle.setBounds (5, 130, 100, 16);
    const int rows[] { 151, 172, 193 };
    juce::Label* labels[] { &redLabel, &greenLabel, &blueLabel };
    juce::Slider* sliders[] { &red, &green, &blue };
    for (int i = 0; i < 3; ++i)
    {
        labels[i]->setBounds (5, rows[i], 17, 16);
        sliders[i]->setBounds (22, rows[i], h2 - 27, 16);
    }
    p1Label.setBounds (h2, 151, 26, 16);
    p2Label.setBounds (h2, 176, 26, 16);
    p1.setBounds (h2 + 26, 151, h2 - 26, 25);
    p2.setBounds (h2 + 26, 176, h2 - 26, 25);
}

void KeyerEditorComponent::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2a2a2a), 0.0f, juce::Colour (0xff151515), (float) getHeight()));
    g.fillAll();
    g.setColour (juce::Colour (0xffdedceb));
    g.drawRect (getLocalBounds(), 1);
}

void KeyerEditorComponent::writeHex (juce::Colour colour)
{
    hexLabel.setText (juce::String::formatted ("%06x", (unsigned) (colour.getARGB() & 0xffffffu)), juce::dontSendNotification);
}

void KeyerEditorComponent::setKeyer (const KeyerObject& keyer)
{
    editor.getKeyer() = KeyerObject (keyer);
    enabledToggle.setToggleState (isKey (keyer.getColour()), juce::dontSendNotification);
    refresh();
    if (isShowing())
        repaint();
}

void KeyerEditorComponent::setPicture (const juce::Image& image)
{
    if (image.isValid() && image == lastPicture)
        return;

    lastPicture = image;
    picker.setPicture (image);
}

void KeyerEditorComponent::refresh()
{
    // The key is picked in the artwork of the track selected in the browser.
    if (auto* current = CurrentSelection::getInstance(); current != nullptr && current->rowsPort.isConnected())
    {
        const auto artwork = current->getArtwork()->getImage();
        if (! artwork.isValid())
        {
            lastPicture = {};
            picker.setPicture ({});
        }
        else
            setPicture (artwork);
    }

    const auto& keyer = editor.getKeyer();
    const auto colour = keyer.getColour();
    writeHex (colour);
    typeSelector.setSelectedId (keyer.getKeyType() + 1, juce::dontSendNotification);

    if (isKey (colour) || ! picker.hasPicture())
    {
        red.setValue (colour.getRed(), juce::dontSendNotification);
        green.setValue (colour.getGreen(), juce::dontSendNotification);
        blue.setValue (colour.getBlue(), juce::dontSendNotification);
    }

    swatch.setColour (colour);
    p1.setValue (keyer.getValue (0), juce::dontSendNotification);
    p2.setValue (keyer.getValue (1), juce::dontSendNotification);
    picker.setKeyColour (colour);
    picker.setTolerances (keyer.getValue (0), keyer.getValue (1));
    picker.refreshPreview();
}

void KeyerEditorComponent::apply()
{
    auto& keyer = editor.getKeyer();
    const auto r = (juce::uint8) juce::roundToInt (red.getValue()), g = (juce::uint8) juce::roundToInt (green.getValue()),
               b = (juce::uint8) juce::roundToInt (blue.getValue());

    if (enabledToggle.getToggleState())
    {
        const auto colour = juce::Colour (r, g, b);
        keyer.setColour (colour);
        picker.setKeyColour (colour);
        picker.refreshPreview();
        writeHex (colour);
        swatch.setColour (colour);
    }
    else
    {
        keyer.setColour (juce::Colour());
        picker.setKeyColour (juce::Colour());
        picker.refreshPreview();
    }

    keyer.setKeyType (juce::jmax (0, typeSelector.getSelectedId() - 1));
    editor.applyNow();
}

void KeyerEditorComponent::colourPicked (juce::Colour colour)
{
    red.setValue (colour.getRed(), juce::sendNotificationSync);
    green.setValue (colour.getGreen(), juce::sendNotificationSync);
    blue.setValue (colour.getBlue(), juce::sendNotificationSync);
    swatch.setColour (colour);
    writeHex (colour);
}

void KeyerEditorComponent::labelTextChanged (juce::Label* label)
{
    if (label == &hexLabel)
        colourPicked (juce::Colour ((juce::uint32) label->getText().getHexValue32()));
}

void KeyerEditorComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &red || slider == &green || slider == &blue)
    {
        apply();
    }
    else
    {
        const int index = slider == &p1 ? 0 : 1;
        auto& keyer = editor.getKeyer();
        keyer.setValue (index, (float) slider->getValue());
        picker.setTolerances (keyer.getValue (0), keyer.getValue (1));
        picker.refreshPreview();
        editor.applyNow();
    }
    enabledToggle.setToggleState (true, juce::dontSendNotification);
}

void KeyerEditorComponent::buttonClicked (juce::Button* button)
{
    if (button == &enabledToggle)
    {
        apply();
    }
    else if (button == &fineTuneToggle)
    {
        setSize (popupWidth, fineTuneToggle.getToggleState() ? tallHeight : shortHeight);
        if (opened)
            setTopLeftPosition (placeNextTo (holderArea, screenArea, getWidth(), getHeight()));
    }
}

juce::Point<int> KeyerEditorComponent::placeNextTo (juce::Rectangle<int> holder, juce::Rectangle<int> area, int width, int height)
{
    juce::Point<int> at (holder.getX(), holder.getBottom());
    if (at.x + width > area.getRight())
        at.x = area.getRight() - width;
    if (at.y + height > area.getBottom())
        at.y = holder.getY() - height;
    return at;
}

void KeyerEditorComponent::open (juce::Rectangle<int> holderOnScreen, juce::Rectangle<int> usableArea)
{
    if (opened)
        return;

    holderArea = holderOnScreen;
    screenArea = usableArea;
    setTopLeftPosition (placeNextTo (holderArea, screenArea, getWidth(), getHeight()));
    savedKeyer = KeyerObject (editor.getKeyer());
    opened = true;
    setVisible (true);
    toFront (false);
    startTimer (50);
}

void KeyerEditorComponent::close()
{
    if (! opened)
        return;

    stopTimer();
    opened = false;
    setVisible (false);
    editor.commit (true);
}

bool KeyerEditorComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        setKeyer (savedKeyer);
        close();
    }
    return true;
}

void KeyerEditorComponent::inputAttemptWhenModal()
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (under != this && ! isParentOf (under))
        close();
}

void KeyerEditorComponent::timerCallback()
{
    if (isForeground && ! isForeground())
        close();
}

} // namespace tracks_db
