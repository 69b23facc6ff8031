#include "control/ControllerDocument.h"

#include "core/OutsideImage.h"
#include "core/OutsideText.h"
#include "core/OutsideXml.h"
#include "vice/TextUtilities.h"

namespace control
{

namespace
{
const char* const kindTexts[] = { "keyboard", "midi" };

std::unique_ptr<juce::XmlElement> newTree()
{
    auto main = std::make_unique<juce::XmlElement> ("main");
    main->createNewChildElement ("version");
    auto* controller = main->createNewChildElement ("controller");
    controller->createNewChildElement ("id");
    controller->createNewChildElement ("properties");
    controller->createNewChildElement ("icon");
    auto* mappings = controller->createNewChildElement ("mappings");
    mappings->createNewChildElement ("input-mappings");
    mappings->createNewChildElement ("output-mappings");
    return main;
}

juce::String iconText (const juce::Image& icon)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (icon, png);
    return png.getMemoryBlock().toBase64Encoding();
}

juce::Image iconFromText (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    // JUCE allocates the byte count written before the "." unchecked: a file may claim more
    // bytes than its characters can carry.
    const int dot = text.indexOfChar ('.');
    if (dot <= 0)
        return {};

    const auto claimed = core::largeIntFromText (text.substring (0, dot));
    const auto carried = (std::int64_t) (text.length() - dot - 1) * 6 / 8 + 1;
    if (claimed < 0 || claimed > carried)
        return {};

    juce::MemoryBlock bytes;
    if (! bytes.fromBase64Encoding (text))
        return {};

    return core::decodeOutsideImage (bytes.getData(), bytes.getSize());
}
} // namespace

//==============================================================================
ControllerDocument::ControllerDocument()
    : juce::FileBasedDocument ("mappings", "*.mappings;*.mappings.xml", "Import Mapping", "Export Mapping"),
      mappings (newMappingsElement()),
      saveTimer (mapping::getTimerSource().createTimer (*this))
{
}

ControllerDocument::~ControllerDocument() = default;

std::unique_ptr<juce::XmlElement> ControllerDocument::newMappingsElement()
{
    auto element = std::make_unique<juce::XmlElement> ("mappings");
    element->createNewChildElement ("input-mappings");
    element->createNewChildElement ("output-mappings");
    return element;
}

void ControllerDocument::markChanged()
{
    if (isReadOnly())
        return;

    setChangedFlag (true);
    saveTimer->start (saveDelayMs);
}

void ControllerDocument::setInfo (const ControllerInfo& newInfo)
{
    info = newInfo;
    markChanged();
}

void ControllerDocument::setMappings (const juce::XmlElement& element)
{
    mappings = std::make_unique<juce::XmlElement> (element);
}

void ControllerDocument::replaceChild (const char* tag, const juce::XmlElement& element)
{
    auto copy = std::make_unique<juce::XmlElement> (element);
    copy->setTagName (tag);

    if (auto* old = mappings->getChildByName (tag))
        mappings->replaceChildElement (old, copy.release());
    else
        mappings->addChildElement (copy.release());
}

void ControllerDocument::setInputMappings (const juce::XmlElement& element, bool notify)
{
    replaceChild ("input-mappings", element);
    if (notify)
        markChanged();
}

void ControllerDocument::setOutputMappings (const juce::XmlElement& element, bool notify)
{
    replaceChild ("output-mappings", element);
    if (notify)
        markChanged();
}

void ControllerDocument::saveIfChanged()
{
    if (hasChangedSinceSaved() && getFile() != juce::File())
        save (false, true);
}

void ControllerDocument::chipTimerFired()
{
    saveIfChanged();
    saveTimer->stop();
}

//==============================================================================
XmlControllerDocument::XmlControllerDocument (int k)
    : kind (k)
{
    resetTree();
}

XmlControllerDocument::XmlControllerDocument (const juce::File& file, int k, bool header)
    : kind (k), headerOnly (header)
{
    resetTree();
    file.getParentDirectory().createDirectory();
    setFile (file);
    setChangedFlag (false);  // binding to a file is no edit

    if (loadFrom (file, false, false).wasOk())
        saveIfChanged();
    else
        resetTree();
}

XmlControllerDocument::XmlControllerDocument (const void* text, std::size_t size, bool ro)
    : readOnly (ro)
{
    resetTree();
    if (! parse (vice::textFromUtf8 (text, size)))
        resetTree();
}

XmlControllerDocument::~XmlControllerDocument()
{
    // The base class can no longer save once this part is gone.
    if (isSavePending())
        saveIfChanged();
}

void XmlControllerDocument::resetTree()
{
    root = newTree();
}

int XmlControllerDocument::kindFromText (const juce::String& text)
{
    for (int i = 0; i < 2; ++i)
        if (text == kindTexts[i])
            return i;
    return -1;
}

int XmlControllerDocument::getKind()
{
    if (kind == 0 || kind == 1)
        return kind;

    if (auto* controller = root != nullptr ? root->getChildByName ("controller") : nullptr)
        kind = kindFromText (controller->getStringAttribute ("kind"));

    return kind;
}

bool XmlControllerDocument::reload()
{
    if (loadFrom (getFile(), false, false).wasOk())
    {
        saveIfChanged();
        return true;
    }

    resetTree();
    return false;
}

juce::String XmlControllerDocument::getDocumentTitle()
{
    return (info.getField (ControllerInfo::model) + "(" + info.getField (ControllerInfo::manufacturer) + ")")
        .removeCharacters (" ");
}

juce::File XmlControllerDocument::getLastDocumentOpened()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::Result XmlControllerDocument::loadDocument (const juce::File& file)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("File does not exist.");

    // The file comes from outside: its bytes, bounded before they are read, must be strict
    // UTF-8 XML without a document type subset or entities.
    const auto bytes = core::readFileBytes (file, maximumFileBytes);
    if (! bytes.has_value())
        return juce::Result::fail ("Loading Failed");

    core::XmlLimits limits;
    limits.maximumBytes = maximumFileBytes;
    return parse (core::readXml (bytes->getData(), bytes->getSize(), limits)) ? juce::Result::ok()
                                                                              : juce::Result::fail ("Loading Failed");
}

bool XmlControllerDocument::parse (const juce::String& text)
{
    core::XmlLimits limits;
    limits.maximumBytes = maximumFileBytes;
    return parse (core::readXml (text, limits));
}

bool XmlControllerDocument::parse (core::XmlReading reading)
{
    loaded = false;
    root.reset();

    if (! reading || ! reading.root->hasTagName ("main"))
        return false;

    root = std::move (reading.root);

    auto* version = root->getChildByName ("version");
    auto* controller = root->getChildByName ("controller");
    if (version == nullptr || controller == nullptr)
        return false;

    const int major = core::intAttribute (*version, "major", 0);
    const int minor = core::intAttribute (*version, "minor", 0);

    if (headerOnly)
    {
        getKind();
        headerOnly = false;
        loaded = true;
        return true;
    }

    loaded = readController (*controller, major, minor);
    return loaded;
}

bool XmlControllerDocument::readController (const juce::XmlElement& controller, int major, int minor)
{
    const int fileKind = kindFromText (controller.getStringAttribute ("kind"));

    if (kind == -1)
    {
        kind = fileKind;
        if (! readOnly)
            setChangedFlag (true);
    }

    if (fileKind != kind)
        return false;

    if (! (major == 1 || minor == 0))
        return false;

    auto* idElement = controller.getChildByName ("id");
    auto* properties = controller.getChildByName ("properties");
    auto* iconElement = controller.getChildByName ("icon");
    auto* mappingsElement = controller.getChildByName ("mappings");
    if (idElement == nullptr || properties == nullptr || iconElement == nullptr || mappingsElement == nullptr)
        return false;

    // Older files write the id unsigned, newer ones signed: both give the same 32 bits.
    id = (std::uint32_t) (core::largeIntFromText (idElement->getStringAttribute ("ID")) & 0xffffffff);

    for (int i = 0; i < ControllerInfo::numFields; ++i)
    {
        const auto name = ControllerInfo::getFieldName (i);
        if (properties->hasAttribute (name))
            info.setField (i, properties->getStringAttribute (name));
    }

    info.setIcon (iconFromText (iconElement->getStringAttribute ("Data")));

    auto* input = mappingsElement->getChildByName ("input-mappings");
    auto* output = mappingsElement->getChildByName ("output-mappings");
    if (input == nullptr || output == nullptr)
        return false;

    setInputMappings (*input, false);
    setOutputMappings (*output, false);
    return true;
}

juce::Result XmlControllerDocument::saveDocument (const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("File could not be created");

    if (root == nullptr)
        resetTree();

    auto child = [this] (juce::XmlElement& parent, const char* tag) -> juce::XmlElement&
    {
        if (auto* existing = parent.getChildByName (tag))
            return *existing;
        return *parent.createNewChildElement (tag);
    };

    auto& version = child (*root, "version");
    version.setAttribute ("major", "1");
    version.setAttribute ("minor", "0");

    auto& controller = child (*root, "controller");
    const int fileKind = kindFromText (controller.getStringAttribute ("kind"));
    if (fileKind == 0 || fileKind == 1)
        kind = fileKind;
    if (kind == 0 || kind == 1)
        controller.setAttribute ("kind", kindTexts[kind]);

    child (controller, "id").setAttribute ("ID", juce::String ((std::int32_t) id));

    auto& properties = child (controller, "properties");
    for (int i = 0; i < ControllerInfo::numFields; ++i)
        properties.setAttribute (ControllerInfo::getFieldName (i), info.getField (i));

    auto icon = std::make_unique<juce::XmlElement> ("icon");
    if (info.getIcon().isValid())
        icon->setAttribute ("Data", iconText (info.getIcon()));
    controller.replaceChildElement (&child (controller, "icon"), icon.release());

    controller.replaceChildElement (&child (controller, "mappings"), new juce::XmlElement (*mappings));

    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    format.customEncoding = "UTF-8";

    return root->writeTo (file, format) ? juce::Result::ok() : juce::Result::fail ("Saving Failed");
}

} // namespace control
