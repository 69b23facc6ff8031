#include "tracks/ArtworkValueEditor.h"

#include "core/OutsideText.h"
#include "lube/types/ObjectType.h"
#include "tracks/ArtworkObject.h"
#include "tracks/TagFiles.h"

namespace tracks
{

namespace
{
using ArtworkType = lube::ObjectRefType<ArtworkObject>;

constexpr int buttonWidth = 24;
constexpr int buttonHeight = 18;
constexpr int storedSide = 100;
} // namespace

ArtworkValueEditor::ArtworkValueEditor()
{
    setName ("ArtworkValueEditor");

    for (auto* button : { &chooseButton, &clearButton })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }
}

ArtworkValueEditor::~ArtworkValueEditor()
{
    chooseButton.removeListener (this);
    clearButton.removeListener (this);
}

bool ArtworkValueEditor::acceptsSubject (lube::Value& value)
{
    return &value.getType() == &ArtworkType::getInstance();
}

core::Ref<ArtworkObject> ArtworkValueEditor::getArtwork() const
{
    return subject != nullptr ? subject->getObjectRef<ArtworkObject>() : core::Ref<ArtworkObject>();
}

void ArtworkValueEditor::store (ArtworkObject* artwork)
{
    if (subject == nullptr)
        return;

    subject->set<ArtworkType> (core::Ref<ArtworkObject> (artwork));
    notifyEdited();
    repaint();
}

juce::String ArtworkValueEditor::getChooserWildcard()
{
    juce::String wildcard;

    for (const auto& extension : getImageExtensions())
        wildcard << "*" << extension << ";";

    return wildcard;
}

juce::String ArtworkValueEditor::getChooserTitle()
{
    return TRANS ("Select an artwork");
}

void ArtworkValueEditor::loadImageFile (const juce::File& file)
{
    if (subject == nullptr)
        return;

    juce::Image picture;

    if (const auto bytes = core::readFileBytes (file, TagFiles::maximumPictureBytes))
        picture = TagFiles::decodePicture (bytes->getData(), bytes->getSize());

    if (! picture.isValid())
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (TRANS ("Format not supported"))
                                          .withMessage (TRANS ("The selected artwork can't be loaded."))
                                          .withButton (TRANS ("OK"))
                                          .withAssociatedComponent (this),
                                      nullptr);
        return;
    }

    store (new ArtworkObject (picture.rescaled (storedSide, storedSide, juce::Graphics::mediumResamplingQuality)));
}

void ArtworkValueEditor::clearArtwork()
{
    store (new ArtworkObject());
}

void ArtworkValueEditor::chooseFile()
{
    chooser = std::make_unique<juce::FileChooser> (getChooserTitle(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   getChooserWildcard());

    juce::Component::SafePointer<ArtworkValueEditor> self (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [self] (const juce::FileChooser& chosen)
                          {
                              if (self != nullptr && chosen.getResult() != juce::File())
                                  self->loadImageFile (chosen.getResult());
                          });
}

bool ArtworkValueEditor::acceptsDrag (const juce::String&, juce::Component* source)
{
    return dynamic_cast<ArtworkValueEditor*> (source) != nullptr;
}

void ArtworkValueEditor::itemDroppedHere (const juce::String&, juce::Component* sourceComponent, int, int)
{
    if (auto* source = dynamic_cast<ArtworkValueEditor*> (sourceComponent); source != nullptr && source != this)
        if (auto artwork = source->getArtwork())
            store (artwork.get());
}

void ArtworkValueEditor::mouseDrag (const juce::MouseEvent&)
{
    const auto artwork = getArtwork();

    if (artwork == nullptr || artwork->isEmpty() || isDragAndDropActive())
        return;

    startDragging ("", this, juce::ScaledImage (artwork->getImage()), true);
}

void ArtworkValueEditor::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
        clearArtwork();
    else if (button == &chooseButton)
        chooseFile();
}

void ArtworkValueEditor::paint (juce::Graphics& g)
{
    const auto artwork = getArtwork();
    ArtworkObject::paintFramed (g, artwork != nullptr ? artwork->getImage() : juce::Image(), getLocalBounds(), {}, getLookAndFeel());
}

void ArtworkValueEditor::resized()
{
    clearButton.setBounds (getWidth() - buttonWidth, getHeight() - buttonHeight, buttonWidth, buttonHeight);
    chooseButton.setBounds (clearButton.getX() - 29, clearButton.getY(), buttonWidth, buttonHeight);
}

} // namespace tracks
