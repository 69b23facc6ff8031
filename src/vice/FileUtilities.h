#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace juce
{
class ComboBox;
}

namespace vice
{

/** Small file and text jobs of the widget library. Any thread unless said otherwise. */

/** The size in bytes of what is at the path, 0 when nothing can be found there. */
std::int64_t getFileSize (const juce::String& path);

/** With regularFile, true only for an existing file that is not a folder; without it, true
    for anything that exists at the path. */
bool fileExists (const juce::String& path, bool regularFile);

/** A random text of 10 to 29 letters, each from "a" to "y". */
juce::String makeRandomKey();

/** Special folders by their Windows folder numbers, as stored settings name them. */
enum SpecialFolder : int
{
    specialFolderDocuments = 0x0005,
    specialFolderMusic = 0x000d,
    specialFolderApplicationData = 0x001a,
    specialFolderLocalApplicationData = 0x001c,
    specialFolderWindows = 0x0024
};

/** The folder's path (not created): application data is $XDG_CONFIG_HOME or ~/.config, local
    application data $XDG_DATA_HOME or ~/.local/share, documents and music the user's XDG
    folders. Any other number, the Windows folder included, gives the empty text. */
juce::String getSpecialFolderPath (int folder);
/** The empty text: there is no Windows folder. */
juce::String getWindowsFolder();


/** The file itself when nothing exists at its path, else the first sibling
    "<name>_<n><.ext>" (n = 0, 1, 2, ...) at whose path nothing exists. */
juce::File makeUniqueFile (const juce::File& file);

/** Makes room for a new file: an existing file is deleted and the file returned; when a folder
    is there, the nonexistent file is returned; otherwise the file. */
juce::File prepareFileForWriting (const juce::File& file);

/** Copies (or moves) the direct children of each source folder that match the find flags and
    wildcard into the target folder, which is created. A child goes only where no file exists,
    unless overwrite is set. Single failures are skipped. */
void copyFolderContents (const juce::Array<juce::File>& sourceFolders, const juce::File& targetFolder,
                         int whatToLookFor, const juce::String& wildcard, bool overwrite, bool move);

/** One file per path, in order; the vector takes the list's length. */
void toFilesFromPaths (const juce::StringArray& paths, std::vector<juce::File>& files);

/** Every "\" turned into "/". */
juce::String toForwardSlashes (const juce::String& text);

/** Replaces the combo box's items with the texts (item id = position + 1) and selects the item
    that was selected before, or the first. Message thread. */
void fillComboBox (juce::ComboBox& comboBox, const juce::StringArray& items);

/** Splits the text into the array; returns the number of tokens added. With quoted parts kept
    but their quotes removed, the text is cut at each blank, tab and line break outside double
    quotes (two cuts in a row give an empty token) and a token that held a quote loses its first
    and last character; otherwise this is juce::StringArray::addTokens (text, preserveQuoted). */
int addTokens (juce::StringArray& array, const juce::String& text, bool preserveQuotedStrings, bool keepQuotes);

/** An output iterator that appends every text assigned to it to a string array. */
class StringArrayInserter
{
public:
    using iterator_category = std::output_iterator_tag;
    using value_type = void;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = void;

    explicit StringArrayInserter (juce::StringArray& target) : array (&target) {}

    StringArrayInserter& operator= (const juce::String& text)
    {
        array->add (text);
        return *this;
    }

    StringArrayInserter& operator*() { return *this; }
    StringArrayInserter& operator++() { return *this; }
    StringArrayInserter& operator++ (int) { return *this; }

private:
    juce::StringArray* array;
};

} // namespace vice
