#include "control/ControllerInfoWindow.h"

#include "control/ControllerToolbar.h"
#include "core/OutsideImage.h"
#include "core/OutsideText.h"

namespace control
{

namespace
{
ControllerInfoWindow::Runner& runner()
{
    static ControllerInfoWindow::Runner installed;
    return installed;
}
} // namespace

void ControllerInfoWindow::setRunner (Runner replacement)
{
    runner() = std::move (replacement);
}

int ControllerInfoWindow::run (ControllerInfoWindow& window)
{
    window.setBounds (100, 100, 400, 300);
    if (runner())
        return runner() (window);
    return window.runModalLoop();
}

ControllerInfoWindow::ControllerInfoWindow (const ControllerInfo& description)
    : juce::AlertWindow (juce::translate ("Controller Info"), {}, juce::MessageBoxIconType::NoIcon),
      info (description)
{
    iconEditor.setSize (106, 86);
    addCustomComponent (&iconEditor);

    for (int i = 0; i < ControllerInfo::getNumFields (true); ++i)
    {
        const auto key = ControllerInfo::getFieldName (i);
        addTextEditor (key, info.getField (i), juce::translate (key));
    }

    addButton (juce::translate ("OK"), okResult, juce::KeyPress (juce::KeyPress::returnKey));
    addButton (juce::translate ("Cancel"), cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
}

ControllerInfoWindow::~ControllerInfoWindow()
{
    // The icon editor is a member: take it out before it goes.
    while (getNumCustomComponents() > 0)
        removeCustomComponent (0);
}

ControllerInfo ControllerInfoWindow::getInfo() const
{
    auto edited = info;
    for (int i = 0; i < ControllerInfo::getNumFields (true); ++i)
        edited.setField (i, getTextEditorContents (ControllerInfo::getFieldName (i)));
    return edited;
}

juce::TextEditor* ControllerInfoWindow::getFieldEditor (int field) const
{
    // Only the user fields have editors; other indexes find none by their name.
    return getTextEditor (ControllerInfo::getFieldName (field));
}

} // namespace control

namespace control
{

void ControllerIconEditor::ImageViewer::setImage (const juce::Image& picture)
{
    image = picture;
    repaint();
}

void ControllerIconEditor::ImageViewer::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::Label::textColourId));
    g.drawRect (getLocalBounds(), 1);

    if (image.isValid())
        g.drawImageWithin (image, 0, 0, getWidth(), getHeight(),
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    else
        g.drawText ("No Icon", getLocalBounds(), juce::Justification::centred, true);
}

ControllerIconEditor::ControllerIconEditor (ControllerInfo& description) : info (description)
{
    browse.setWantsKeyboardFocus (false);
    browse.onClick = [this] {
        const auto file = chooseFileOnControllerPage ("Set Mapping Icon", "*.jpg;*.png;*.gif",
                                                      juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), false);
        if (file != juce::File())
            loadIcon (file);
    };
    addAndMakeVisible (browse);
    addAndMakeVisible (viewer);
    viewer.setImage (info.getIcon());
}

bool ControllerIconEditor::loadIcon (const juce::File& file)
{
    // Outside bytes: bounded before they are read, and a picture's size is checked from its
    // header before its pixels are decoded.
    const auto bytes = core::readFileBytes (file, maximumFileBytes);
    if (! bytes.has_value())
        return false;

    core::ImageLimits limits;
    limits.maximumBytes = maximumFileBytes;
    limits.maximumSide = maximumSide;
    const auto picture = core::decodeOutsideImage (bytes->getData(), bytes->getSize(), limits);
    if (! picture.isValid())
        return false;

    info.setIcon (picture);
    viewer.setImage (info.getIcon());
    return true;
}

bool ControllerIconEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;

    const auto name = juce::File (files[0]).getFileName();
    const auto extension = name.containsChar ('.') ? name.fromLastOccurrenceOf (".", false, false) : name;
    return extension.equalsIgnoreCase ("jpg") || extension.equalsIgnoreCase ("png") || extension.equalsIgnoreCase ("gif");
}

void ControllerIconEditor::filesDropped (const juce::StringArray& files, int, int)
{
    if (! isInterestedInFileDrag (files))
        return;

    if (const juce::File file (files[0]); file.existsAsFile())
        loadIcon (file);
}

void ControllerIconEditor::resized()
{
    viewer.setBounds (20, 0, 66, 66);
    browse.setSize (60, 20);
    browse.setTopLeftPosition (viewer.getX() + viewer.getWidth() / 2 - 30, 66);
}

} // namespace control
