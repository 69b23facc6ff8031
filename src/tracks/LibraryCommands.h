#pragma once

#include "lube/Command.h"
#include "stuff/Uri.h"

#include <functional>

namespace tracks
{

/** Imports another DJ program's library file into the collection. So far it records its
    arguments in the stand-in log ("tracks::ImportXmlCollectionCommand <root> <playlists>") and
    answers "OK": the import comes with the library import. */
class ImportXmlCollectionCommand : public lube::Command
{
public:
    ImportXmlCollectionCommand (const stuff::Uri& collectionRoot, const stuff::Uri& playlists);
    juce::String getName() const override { return "importXmlCollection"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    stuff::Uri root, playlists;
};

/** Exports the collection as rekordbox XML; so far it records its arguments and answers "OK". */
class ExportRkbXmlCommand : public lube::Command
{
public:
    ExportRkbXmlCommand (const stuff::Uri& collectionRoot, const stuff::Uri& playlists, const stuff::Uri& smartPlaylists);
    juce::String getName() const override { return "exportRkbXml"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    stuff::Uri root, playlists, smartPlaylists;
};

/** The tutorial of the rekordbox export, shown modally; its result 1 asks for the export. So
    far it is answered by the presenter (tests script it), and without one it answers 0. */
class RkbExportTutorialWindow
{
public:
    using Presenter = std::function<int (const juce::File& collectionFile)>;
    static void setPresenter (Presenter presenter);
    static int show (const juce::File& collectionFile);
};

} // namespace tracks
