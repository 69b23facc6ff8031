#pragma once

#include "lube/Command.h"
#include "stuff/Uri.h"
#include "tracks/xmltracks/rekordbox/RkbExport.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace tracks
{

/** Imports another DJ program's library file into the collection (importXmlLibrary,
    xmltracks/LibraryImport.h); the caller has asked the user for the file (the collection
    files' chooser, "Import Third Party Database", "*.xml;*.nml", from the documents folder), and
    without one, or with one that does not exist, nothing happens. Answers "OK" in every
    outcome (each has told the user what happened); it still records its
    arguments in the log the callers' tests read ("tracks::ImportXmlCollectionCommand <root>
    <playlists>"). Message thread. */
class ImportXmlCollectionCommand : public lube::Command
{
public:
    ImportXmlCollectionCommand (const stuff::Uri& collectionRoot, const stuff::Uri& playlists, const juce::File& libraryFile = {});
    juce::String getName() const override { return "importXmlCollection"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    stuff::Uri root, playlists;
    juce::File file;
};

/** The collection's rekordbox export on the calling thread: the tracks of the collection root's
    rows, the playlist tree and the smart playlists, into otherTarget or, when that is the
    nonexistent file, the collection file's name with ".xml". False with the reason in error. */
bool exportCollectionForRekordbox (const stuff::Uri& root, const stuff::Uri& playlists, const stuff::Uri& smartPlaylists,
                                   const RkbExportProgress& progress, const juce::File& otherTarget, RkbExportCounts& counts,
                                   juce::String& error, juce::File& target);

/** Writes the collection for rekordbox, on its worker thread behind a progress window: the
    tracks of the collection root's rows, the playlist tree and the smart playlists, into the
    collection file's name with ".xml" (writeRkbExport). Constructed, run and destroyed on the
    message thread. */
class RkbExportProgressWindow : public vice::ViceThreadWithProgressWindow
{
public:
    RkbExportProgressWindow (const stuff::Uri& collectionRoot, const stuff::Uri& playlists, const stuff::Uri& smartPlaylists);
    ~RkbExportProgressWindow() override;

    /** The export on the calling thread, without the window: what run() does. A target given
        here replaces the collection file's ".xml" (the command-line tool writes where it is
        told). */
    bool exportNow (const juce::File& otherTarget = {});

    bool hasExported() const noexcept { return exported; }
    const juce::String& getError() const noexcept { return error; }
    const RkbExportCounts& getCounts() const noexcept { return counts; }
    const juce::File& getTarget() const noexcept { return target; }

private:
    void run() override;

    stuff::Uri root, playlists, smartPlaylists;
    bool exported = false;
    juce::String error;
    RkbExportCounts counts;
    juce::File target;
};

/** Exports the collection as rekordbox XML behind RkbExportProgressWindow, with the program's
    background jobs paused, and answers "OK" (the window has shown what happened). It still
    records its arguments in the stand-in log for the tests that follow the callers. */
class ExportRkbXmlCommand : public lube::Command
{
public:
    ExportRkbXmlCommand (const stuff::Uri& collectionRoot, const stuff::Uri& playlists, const stuff::Uri& smartPlaylists);
    juce::String getName() const override { return "exportRkbXml"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    stuff::Uri root, playlists, smartPlaylists;
};

/** The content of the rekordbox export's tutorial: a picture of the steps, "Install" (opens
    the download page), "Copy XML path" (puts the export target on the clipboard and says so
    below it), the two export buttons, which end the modal state with 1, and "Don't show next
    time", the opposite of setting 0x3003 (ticked: the tutorial is not shown again). A click
    on the picture's caption of the toggle clicks it. Message thread. */
class RkbExportTutorialComponent : public juce::Component
{
public:
    /** settings may be null (the toggle then stores nothing). */
    RkbExportTutorialComponent (const juce::File& collectionFile, settings::SettingsManager* settings);
    ~RkbExportTutorialComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& event) override;

    juce::Button& getInstallButton() noexcept { return install; }
    juce::Button& getCopyPathButton() noexcept { return copyPath; }
    juce::Button& getDontShowToggle() noexcept { return dontShow; }
    juce::Button& getExportButton (int index) noexcept { return *exportButtons[index == 0 ? 0 : 1]; }
    const juce::Label& getMessageLabel() const noexcept { return message; }

    /** Called with 1 when an export button is clicked; empty: ends the enclosing modal state. */
    std::function<void (int)> onResult;

private:
    void finish (int result);

    const juce::File target;
    settings::SettingsManager* const store;
    juce::TextButton install { "Install" }, copyPath { "Copy XML path" };
    juce::Label message;
    std::unique_ptr<juce::Button> exportButtons[2];
    juce::ToggleButton dontShow;
};

/** The tutorial of the rekordbox export, "rekordbox sync": a modal window of 832 x 640 with
    a close button only, centred over the main window; its result 1 asks for the export, 0
    (closed) does not. A presenter replaces it (tests script it); without a screen it answers
    0. Message thread. */
class RkbExportTutorialWindow
{
public:
    using Presenter = std::function<int (const juce::File& collectionFile)>;
    static void setPresenter (Presenter presenter);
    static int show (const juce::File& collectionFile);

    /** The download page "Install" opens. */
    static void setDownloadAddress (const juce::String& address);
    static juce::String getDownloadAddress();
};

} // namespace tracks
