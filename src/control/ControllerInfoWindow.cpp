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

class FirstFieldFirst final : public juce::KeyboardFocusTraverser
{
public:
    FirstFieldFirst (juce::Component& windowToServe, juce::Component* field) : window (windowToServe), first (field) {}

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        if (parent == &window && first != nullptr && first->isShowing() && first->isEnabled())
            return first;

        return juce::KeyboardFocusTraverser::getDefaultComponent (parent);
    }

private:
    juce::Component& window;
    juce::Component* first;
};
} // namespace

void ControllerInfoWindow::setRunner (Runner replacement)
{
    runner() = std::move (replacement);
}

int ControllerInfoWindow::run (ControllerInfoWindow& window)
{
    window.setBounds (100, 100, width, height);
    if (runner())
        return runner() (window);
    return window.runModalLoop();
}

ControllerInfoWindow::ControllerInfoWindow (const ControllerInfo& description)
    : juce::AlertWindow (juce::translate ("Controller Info"), {}, juce::MessageBoxIconType::NoIcon),
      editor (description)
{
    addButton (juce::translate ("OK"), okResult, juce::KeyPress (juce::KeyPress::returnKey));
    addButton (juce::translate ("Cancel"), cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    setBounds (100, 100, width, height);
    editor.setBounds (getLocalBounds());
    addCustomComponent (&editor);
    fitEditor();
}

ControllerInfoWindow::~ControllerInfoWindow()
{
    stopTimer();
    // The editor is a member: take it out before it goes.
    while (getNumCustomComponents() > 0)
        removeCustomComponent (0);
}

juce::TextEditor* ControllerInfoWindow::getFieldEditor (int field) const
{
    auto* fieldEditor = editor.getFieldEditor (field);
    return fieldEditor != nullptr ? &fieldEditor->getTextEditor() : nullptr;
}

void ControllerInfoWindow::lookAndFeelChanged()
{
    juce::AlertWindow::lookAndFeelChanged();
    fitEditor();
}

void ControllerInfoWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();
    focusAttempts = 0;
    if (isVisible())
        startTimer (50);
    else
        stopTimer();
}

std::unique_ptr<juce::ComponentTraverser> ControllerInfoWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<FirstFieldFirst> (*this, getFieldEditor (0));
}

void ControllerInfoWindow::timerCallback()
{
    auto* first = editor.getFieldEditor (0);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (first == nullptr || ++focusAttempts > 40 || (focused != nullptr && editor.isParentOf (focused)))
    {
        stopTimer();
        return;
    }

    if (isShowing())
        first->getTextEditor().grabKeyboardFocus();
}

void ControllerInfoWindow::fitEditor()
{
    // The alert window sizes itself from its parts: with an editor of no height it tells how
    // much the title and the buttons take, and the editor gets what is left of the window's
    // height. It is laid out 80 % wide, then widened to the window's edges.
    const int layoutWidth = width * 8 / 10;
    editor.setSize (layoutWidth, 0);
    juce::AlertWindow::lookAndFeelChanged();
    const int editorHeight = juce::jmax (120, height - getHeight());
    editor.setSize (layoutWidth, editorHeight);
    juce::AlertWindow::lookAndFeelChanged();
    editor.setBounds (10, editor.getY(), getWidth() - 20, editorHeight);
}

} // namespace control

namespace control
{

ControllerPropertyEditor::PropertyTextEditor::PropertyTextEditor (ControllerInfo& description, int index)
    : juce::TextEditor ("controllerPropertyEditor"), info (description), field (index)
{
    setText (info.getField (field), false);
    // Return and Escape are the window's OK and Cancel.
    setEscapeAndReturnKeysConsumed (false);
    addListener (this);
}

ControllerPropertyEditor::PropertyTextEditor::~PropertyTextEditor()
{
    removeListener (this);
}

bool ControllerPropertyEditor::PropertyTextEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::tabKey)
    {
        if (auto* owner = findParentComponentOfClass<ControllerInfoEditor>())
            owner->focusNextField (field, ! key.getModifiers().isShiftDown());
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    return juce::TextEditor::keyPressed (key);
}

void ControllerPropertyEditor::PropertyTextEditor::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();
    applyFontToAllText (getFont());
}

void ControllerPropertyEditor::PropertyTextEditor::textEditorTextChanged (juce::TextEditor&)
{
    info.setField (field, getText());
}

ControllerPropertyEditor::ControllerPropertyEditor (ControllerInfo& description, int index)
    : field (index), editor (description, index)
{
    addAndMakeVisible (editor);
    addAndMakeVisible (label);
    label.attachToComponent (&editor, true);
    updateCaption();
}

void ControllerPropertyEditor::updateCaption()
{
    label.setText (juce::translate (ControllerInfo::getFieldName (field)) + juce::translate (":"), juce::dontSendNotification);
}

void ControllerPropertyEditor::resized()
{
    editor.setBounds (100, 0, juce::jmax (0, getWidth() - 100), getHeight());
}

//==============================================================================
ControllerInfoEditor::ControllerInfoEditor (const ControllerInfo& description) : info (description)
{
    // A focus container whose fields take part in the window's keyboard focus: the window gives
    // the first one the focus when it opens.
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    column = new vice::VerticalLayoutManager();
    column->setSpacing (0, 6);
    for (int i = 0; i < ControllerInfo::getNumFields (true); ++i)
    {
        auto* fieldEditor = fields.add (new ControllerPropertyEditor (info, i));
        addAndMakeVisible (fieldEditor);
        column->addItem (fieldEditor, -1);
    }

    addAndMakeVisible (iconEditor);
    layout.addLayout (column, 250);
    layout.addItem (&iconEditor, -1);
}

ControllerInfo ControllerInfoEditor::getInfo() const
{
    auto edited = info;
    for (auto* fieldEditor : fields)
        edited.setField (fieldEditor->getTextEditor().getField(), fieldEditor->getTextEditor().getText());
    return edited;
}

ControllerInfoEditor::~ControllerInfoEditor()
{
    layout.clear();
}

void ControllerInfoEditor::focusNextField (int field, bool forwards)
{
    const int n = fields.size();
    if (n == 0)
        return;

    const int next = ((field + (forwards ? 1 : -1)) % n + n) % n;
    fields[next]->getTextEditor().grabKeyboardFocus();
}

void ControllerInfoEditor::resized()
{
    layout.layout (getLocalBounds());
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
