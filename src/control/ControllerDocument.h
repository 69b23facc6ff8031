#pragma once

#include "control/ControllerInfo.h"
#include "core/OutsideXml.h"
#include "mapping/ChipTimer.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace control
{

/** Everything one controller carries: its id, its description with the icon, and its input and
    output mappings as XML elements, kept as one mapping file. A document that is not read-only
    saves itself one second after the last change made through setInfo or a notifying
    setInputMappings/setOutputMappings, so a burst of edits is written once. Message thread
    only. */
class ControllerDocument : public juce::FileBasedDocument,
                           private mapping::ChipTimerClient
{
public:
    static constexpr int saveDelayMs = 1000;

    ControllerDocument();
    ~ControllerDocument() override;

    /** Model(Manufacturer), without blanks. */
    using juce::FileBasedDocument::getDocumentTitle;

    std::uint32_t getId() const noexcept { return id; }
    void setId (std::uint32_t newId) noexcept { id = newId; }

    const ControllerInfo& getInfo() const noexcept { return info; }
    void setInfo (const ControllerInfo& newInfo);

    juce::XmlElement& getMappings() noexcept { return *mappings; }
    void setMappings (const juce::XmlElement& element);

    juce::XmlElement* getInputMappings() const { return mappings->getChildByName ("input-mappings"); }
    juce::XmlElement* getOutputMappings() const { return mappings->getChildByName ("output-mappings"); }
    void setInputMappings (const juce::XmlElement& element, bool notify);
    void setOutputMappings (const juce::XmlElement& element, bool notify);

    /** Saves to the document's own file when it is marked changed, never asking for a file,
        with JUCE's failure message. */
    void saveIfChanged();

    /** Writes the whole document to another file (atomically: a temporary file beside it, then
        renamed), leaving the document bound to its own file and its changed flag as it was. */
    juce::Result writeCopyTo (const juce::File& file) { return saveDocument (file); }

    /** 0 keyboard, 1 MIDI, -1 not known yet. */
    virtual int getKind() = 0;
    virtual bool isReadOnly() const = 0;

    /** True while an automatic save is waiting. */
    bool isSavePending() const { return saveTimer->isRunning(); }

protected:
    std::uint32_t id = 0;
    ControllerInfo info;
    std::unique_ptr<juce::XmlElement> mappings;

    static std::unique_ptr<juce::XmlElement> newMappingsElement();
    void markChanged();

private:
    void chipTimerFired() override;
    void replaceChild (const char* tag, const juce::XmlElement& element);

    std::unique_ptr<mapping::ChipTimer> saveTimer;
};

/** The controller document kept as the XML tree of its file, so that elements and attributes
    it does not read survive a save. */
class XmlControllerDocument : public ControllerDocument
{
public:
    /** The largest mapping file read. */
    static constexpr std::size_t maximumFileBytes = 16 * 1024 * 1024;

    /** A scratch document with no file. */
    explicit XmlControllerDocument (int kind);

    /** Bound to the file and loaded from it without a message; a file that does not load
        leaves the new-document tree. With headerOnly, the load reads no further than the
        controller's kind. */
    XmlControllerDocument (const juce::File& file, int kind, bool headerOnly);

    /** Read from UTF-8 text (a leading byte-order mark is skipped); no file. */
    XmlControllerDocument (const void* text, std::size_t size, bool readOnly);

    ~XmlControllerDocument() override;

    int getKind() override;
    bool isReadOnly() const override { return readOnly; }

    /** Loads the document again from its file without a message. */
    bool reload();

    /** True when the last parse succeeded. */
    bool isLoaded() const noexcept { return loaded; }

    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File&) override {}

    static int kindFromText (const juce::String& text);

private:
    void resetTree();
    bool parse (const juce::String& text);
    bool parse (core::XmlReading reading);
    bool readController (const juce::XmlElement& controller, int major, int minor);

    std::unique_ptr<juce::XmlElement> root;
    int kind = -1;
    bool readOnly = false;
    bool headerOnly = false;
    bool loaded = false;
};

} // namespace control
