#include "control/ControllerToolbar.h"

#include "control/ControllerFactory.h"
#include "control/ControllerInfoWindow.h"
#include "trace/Traces.h"
#include "vice/LookAndFeelDrawing.h"

namespace control
{

namespace
{
ControllerPageDialogs& dialogs()
{
    static ControllerPageDialogs installed;
    return installed;
}

const juce::String mappingPatterns ("*.mappings;*.mappings.xml");

juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

/** Add step 4 of every new controller: appended as a visible one, saved again when its id had
    to change. */
void addToList (ControllerList& list, Controller& controller)
{
    list.add (&controller, false, true, false);
}
} // namespace

void setControllerPageDialogs (ControllerPageDialogs replacement)
{
    dialogs() = std::move (replacement);
}

bool confirmOnControllerPage (const juce::String& title, const juce::String& message)
{
    if (dialogs().confirm)
        return dialogs().confirm (title, message);
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, message, {}, {}, nullptr, nullptr);
}

juce::File chooseFileOnControllerPage (const juce::String& title, const juce::String& patterns, const juce::File& start, bool save)
{
    if (dialogs().chooseFile)
        return dialogs().chooseFile (title, patterns, start, save);

    juce::FileChooser chooser (title, start, patterns);
    if (save ? chooser.browseForFileToSave (true) : chooser.browseForFileToOpen())
        return chooser.getResult();
    return {};
}

void showFailureOnControllerPage (const juce::String& title, const juce::String& message)
{
    trace::trace (trace::here(), title + ": " + message);
    if (dialogs().showFailure)
        dialogs().showFailure (title, message);
    else
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::String makeDuplicateModelName (const juce::String& model, const juce::StringArray& existingModels)
{
    auto name = model;
    const int open = name.lastIndexOfIgnoreCase ("(");

    if (open >= 0)
    {
        const auto suffix = name.substring (open);
        const auto inside = suffix.substring (1, suffix.length() - 1);
        if (suffix != name && suffix.endsWithChar (')') && inside == juce::String (inside.getIntValue()))
            name = name.substring (0, open);
    }

    name = name.trimEnd();

    if (! existingModels.contains (name))
        return name;

    for (int i = 1; i <= 99; ++i)
        if (const auto candidate = name + " (" + juce::String (i) + ")"; ! existingModels.contains (candidate))
            return candidate;

    return name;
}

//==============================================================================
ControllerToolbarButton::ControllerToolbarButton (ControllerToolbar& owner, const juce::String& text, const juce::String& tooltip)
    : juce::TextButton (text, tooltip), toolbar (owner)
{
    setEnabled (false);
}

ControllerToolbarButton::~ControllerToolbarButton()
{
    if (mapping != nullptr)
        mapping->removeListener (this);
}

void ControllerToolbarButton::setMapping (ControllerMapping* newMapping)
{
    core::Ref<ControllerMapping> keep (newMapping);
    if (mapping != nullptr)
        mapping->removeListener (this);
    mapping = keep;
    if (mapping != nullptr)
        mapping->addListener (this);
    refresh();
}

void ControllerToolbarButton::refresh()
{
    if (mapping == nullptr)
    {
        setEnabled (false);
        return;
    }

    const auto controller = mapping->getController();
    updateEnabled (controller.get(), controller != nullptr, controller != nullptr && ! controller->isBuiltin());
}

juce::Font ControllerToolbarButton::getTextFont()
{
    return getLookAndFeel().getTextButtonFont (*this, getHeight()).boldened();
}

void ControllerToolbarButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto& lookAndFeel = getLookAndFeel();
    lookAndFeel.drawButtonBackground (g, *this, findColour (getToggleState() ? buttonOnColourId : buttonColourId),
                                      highlighted, down);

    const auto colour = findColour (getToggleState() ? textColourOnId : textColourOffId)
                            .withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f);
    vice::drawing::drawButtonTextLayout (g, *this, getButtonText(), getTextFont(), colour);
}

int ControllerToolbarButton::getKind() const
{
    return mapping != nullptr ? mapping->getKind() : ControllerFactory::keyboardKind;
}

void ControllerToolbarButton::clicked()
{
    if (mapping == nullptr)
        return;

    // The action may run modal windows, during which the page can go: keep what it needs.
    core::Ref<ControllerMapping> keep (mapping);
    const auto controller = keep->getController();
    performAction (controller.get(), toolbar.getList());
}

//==============================================================================
ControllerToolbarAddButton::ControllerToolbarAddButton (ControllerToolbar& owner)
    : ControllerToolbarButton (owner, "+", "Add Controller Mappings")
{
}

void ControllerToolbarAddButton::performAction (Controller*, ControllerList& list)
{
    ControllerInfo info;
    info.fillDefaults();

    ControllerInfoWindow window (info);
    window.setLookAndFeel (&getLookAndFeel());
    if (ControllerInfoWindow::run (window) != ControllerInfoWindow::okResult)
        return;

    auto* factory = ControllerFactory::getInstance();
    if (factory == nullptr)
        return;

    core::Ref<ControllerMapping> target (mapping);
    auto controller = factory->createCustomController (getKind(), window.getInfo(), nullptr, &list);
    addToList (list, *controller);
    if (target != nullptr)
        target->setController (controller.get());
}

//==============================================================================
ControllerToolbarRemoveButton::ControllerToolbarRemoveButton (ControllerToolbar& owner)
    : ControllerToolbarButton (owner, "-", juce::translate ("Remove Controller Mappings"))
{
}

void ControllerToolbarRemoveButton::performAction (Controller* controller, ControllerList& list)
{
    if (controller == nullptr || controller->isBuiltin())
        return;

    core::Ref<Controller> keep (controller);
    core::Ref<ControllerMapping> target (mapping);

    if (! confirmOnControllerPage (juce::translate ("Remove Controller"),
                                   juce::translate ("Are you sure you want to delete this Controller?")))
        return;

    // A file that cannot be deleted brings the controller back at the next start.
    if (auto* factory = ControllerFactory::getInstance(); factory == nullptr || ! factory->deleteControllerFile (*controller))
        trace::trace (trace::here(), "Could not delete the controller file " + controller->getDocument().getFile().getFullPathName());

    const int index = list.indexOf (controller);
    list.remove (controller);

    const int visible = list.getNumControllers (false);
    Controller* next = nullptr;
    if (index >= 0 && index < visible)
        next = list.getController (index);
    else if (visible > 0)
        next = list.getController (visible - 1);

    if (target != nullptr)
        target->setController (next);
}

//==============================================================================
ControllerToolbarInfoButton::ControllerToolbarInfoButton (ControllerToolbar& owner)
    : ControllerToolbarButton (owner, "i", juce::translate ("Edit Controller Info"))
{
}

void ControllerToolbarInfoButton::performAction (Controller* controller, ControllerList& list)
{
    if (controller != nullptr && ! controller->isBuiltin())
        list.editInfo (controller, &getLookAndFeel());
}

//==============================================================================
ControllerToolbarDuplicateButton::ControllerToolbarDuplicateButton (ControllerToolbar& owner)
    : ControllerToolbarButton (owner, "x2", juce::translate ("Duplicate Controller Mappings"))
{
}

void ControllerToolbarDuplicateButton::performAction (Controller* controller, ControllerList& list)
{
    if (controller == nullptr)
        return;

    core::Ref<Controller> source (controller);
    core::Ref<ControllerMapping> target (mapping);
    auto info = controller->getDocument().getInfo();

    juce::StringArray models;
    for (int i = 0; i < list.getNumControllers (false); ++i)
        models.add (list.getController (i)->getDocument().getInfo().getField (ControllerInfo::model));
    info.setField (ControllerInfo::model, makeDuplicateModelName (info.getField (ControllerInfo::model), models));

    ControllerInfoWindow window (info);
    window.setLookAndFeel (&getLookAndFeel());
    if (ControllerInfoWindow::run (window) != ControllerInfoWindow::okResult)
        return;

    auto* factory = ControllerFactory::getInstance();
    if (factory == nullptr)
        return;

    const auto mappings = std::make_unique<juce::XmlElement> (source->getDocument().getMappings());
    auto duplicate = factory->createCustomController (getKind(), window.getInfo(), mappings.get(), &list);
    addToList (list, *duplicate);
    if (target != nullptr)
        target->setController (duplicate.get());
}

//==============================================================================
ControllerToolbarImportButton::ControllerToolbarImportButton (ControllerToolbar& owner)
    : ControllerToolbarButton (owner, "->[]", juce::translate ("Import Controller Mappings"))
{
}

void ControllerToolbarImportButton::performAction (Controller*, ControllerList& list)
{
    const int expectedKind = list.getNumControllers (false) > 0 ? list.getController (0)->getDocument().getKind() : -1;
    XmlControllerDocument document (expectedKind);

    const auto file = chooseFileOnControllerPage (juce::translate ("Import Mapping"), mappingPatterns, documentsFolder(), false);
    if (file == juce::File())
        return;

    const auto result = document.loadFrom (file, false, false);
    if (result.failed())
    {
        showFailureOnControllerPage (juce::translate ("Failed to open file..."),
                                     juce::translate ("There was an error while trying to load the file: FLNM")
                                             .replace ("FLNM", "\n" + file.getFullPathName())
                                         + "\n\n" + result.getErrorMessage());
        return;
    }

    auto* factory = ControllerFactory::getInstance();
    if (factory == nullptr)
        return;

    auto imported = factory->createCustomController (getKind(), document.getInfo(), &document.getMappings(), &list);
    addToList (list, *imported);
}

//==============================================================================
ControllerToolbarExportButton::ControllerToolbarExportButton (ControllerToolbar& owner)
    : ControllerToolbarButton (owner, "[]->", juce::translate ("Export Controller Mappings"))
{
}

void ControllerToolbarExportButton::performAction (Controller* controller, ControllerList& list)
{
    auto* factory = ControllerFactory::getInstance();
    if (controller == nullptr || factory == nullptr)
        return;

    core::Ref<Controller> keep (controller);
    auto& document = controller->getDocument();
    const auto ownId = document.getId();

    // The copy carries an id of its own, so that importing it next to the original keeps both.
    document.setId (list.makeUniqueId ((std::uint32_t) factory->makeRandomId()));

    const auto proposed = documentsFolder().getChildFile (document.getDocumentTitle() + ".mappings");
    const auto file = chooseFileOnControllerPage (juce::translate ("Export Mapping"), mappingPatterns, proposed, true);

    // A copy: the document stays bound to its own file, where its later edits are saved.
    if (file != juce::File())
        if (const auto result = document.writeCopyTo (file); result.failed())
            showFailureOnControllerPage (juce::translate ("Error writing to file..."),
                                         juce::translate ("An error occurred while trying to save \"DCNM\" to the file: FLNM")
                                                 .replace ("DCNM", document.getDocumentTitle())
                                                 .replace ("FLNM", "\n" + file.getFullPathName())
                                             + "\n\n" + result.getErrorMessage());

    document.setId (ownId);
}

//==============================================================================
ControllerToolbar::ControllerToolbar (ControllerList& controllers) : list (controllers)
{
    buttons.add (new ControllerToolbarAddButton (*this));
    buttons.add (new ControllerToolbarRemoveButton (*this));
    buttons.add (new ControllerToolbarInfoButton (*this));
    buttons.add (new ControllerToolbarDuplicateButton (*this));
    buttons.add (new ControllerToolbarImportButton (*this));
    buttons.add (new ControllerToolbarExportButton (*this));

    for (auto* button : buttons)
        addAndMakeVisible (button);
}

ControllerToolbar::~ControllerToolbar()
{
    setMapping (nullptr);
}

void ControllerToolbar::setMapping (ControllerMapping* mapping)
{
    for (auto* button : buttons)
        button->setMapping (mapping);
}

void ControllerToolbar::resized()
{
    const int n = buttons.size();
    if (n == 0)
        return;

    const int w = getWidth();
    const int b = w / n;
    int x = (w % n) / 2;
    for (auto* button : buttons)
    {
        button->setBounds (x, 0, b, getHeight());
        x += b;
    }
}

} // namespace control
