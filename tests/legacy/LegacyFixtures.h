#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace legacy::test
{

/** A fresh folder of the test's own, removed with it. */
struct Folder
{
    juce::TemporaryFile temporary { "legacy" };
    juce::File root = temporary.getFile();

    Folder() { root.createDirectory(); }
    ~Folder() { root.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& text) const
    {
        auto file = root.getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    juce::File writeBytes (const juce::String& name, const void* data, size_t size) const
    {
        auto file = root.getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        file.create();
        if (size > 0)
            file.replaceWithData (data, size);
        return file;
    }
};

/** Runs a python3 script (its arguments after it); true when it ended with 0. */
inline bool runPython (const juce::String& script, const juce::StringArray& arguments = {})
{
    juce::TemporaryFile file (".py");
    file.getFile().replaceWithText (script);
    juce::StringArray command { "python3", file.getFile().getFullPathName() };
    command.addArray (arguments);
    juce::ChildProcess child;

    if (! child.start (command))
        return false;

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    if (child.getExitCode() != 0)
        ADD_FAILURE() << output;

    return child.getExitCode() == 0;
}

/** Writes an older peak file with python3's struct, to the layout the older programs wrote:
    the arguments are key=value pairs (count, mode, duration, gain, tempo, cue0..cue3, in, out,
    peaks0 and peaks1 as lists of bytes, tag, ext as a list of positions, extcount, cut: the
    bytes kept). */
inline bool writePeakFile (const juce::File& file, const juce::String& fields)
{
    static const char* script = R"PY(
import struct, sys
path = sys.argv[1]
f = eval('dict(' + sys.argv[2] + ')')
p0 = bytes(f.get('peaks0', [1, 2, 3, 4]))
p1 = bytes(f.get('peaks1', [5, 6, 7, 8]))
mode = f.get('mode', 3)
head = struct.pack('<4xHH4xI16xI4xif6d', mode, 44100, f.get('count', len(p0)), f.get('duration', 2), f.get('gain', 1),
                   f.get('tempo', 120.0), f.get('cue0', -1.0), f.get('cue1', -1.0), f.get('cue2', -1.0), f.get('cue3', -1.0),
                   f.get('loopin', -1.0), f.get('loopout', -1.0))
assert len(head) == 96
data = head + p0 + (p1 if mode == 3 else b'')
if 'tag' in f:
    data += f['tag'].encode() + b'\0'
    ext = f.get('ext', [])
    data += struct.pack('<i', f.get('extcount', len(ext)))
    data += b''.join(struct.pack('<d', x) for x in ext)
if 'cut' in f:
    data = data[:f['cut']]
open(path, 'wb').write(data)
)PY";
    file.getParentDirectory().createDirectory();
    return runPython (script, { file.getFullPathName(), fields.isEmpty() ? juce::String ("_=0") : fields });
}

} // namespace legacy::test
