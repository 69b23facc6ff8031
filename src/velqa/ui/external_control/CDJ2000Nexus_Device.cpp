#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"

#include "velqa/ui/external_control/CDJ2000NexusInitStateMachine.h"
#include "velqa/ui/external_control/CDJ850Reports.h"

#include "hid_control/HIDListenerRegistry.h"
#include "trace/Traces.h"

#include <cmath>
#include <thread>

namespace velqa
{

using namespace cdj2000nexus;

namespace
{
constexpr int normalColour = 1, alternativeColour = 5, cueColour = 5, activeLoopColour = 3, inactiveLoopColour = 0, hotCueColour = 5,
              positionColour = 4;

hid_control::HID::Device* transportDevice (const juce::String& path)
{
    return hid_control::HIDListenerRegistry::hasInstance() ? hid_control::HIDListenerRegistry::getInstance().findDevice (path) : nullptr;
}
} // namespace

void CDJ2000Nexus_DeviceCommitter::handleAsyncUpdate()
{
    device.commit();
}

CDJ2000Nexus_Device::CDJ2000Nexus_Device (const juce::String& transportPath, bool extendedMode, const MappingFactory& makeMapping)
    : CDJ2000Nexus_Device (transportPath, extendedMode, Model {})
{
    installMapping (makeMapping);
}

CDJ2000Nexus_Device::CDJ2000Nexus_Device (const juce::String& transportPath, bool extendedMode, const Model& differences)
    : path (transportPath), extended (extendedMode), model (differences)
{
    ledState[1] = lamps;
    trackReportImage[1] = trackReport;
    trackReportImage[3] = 0x11;
    hotCueColumns.fill (-1);
    artworkImage = juce::Image (juce::Image::RGB, 80, 80, true);
    committer = std::make_unique<CDJ2000Nexus_DeviceCommitter> (*this);
    initStateMachine = std::make_unique<CDJ2000NexusInitStateMachine> (*this);
}

void CDJ2000Nexus_Device::installMapping (const MappingFactory& makeMapping)
{
    mapping = makeMapping (*this);
}

CDJ2000Nexus_Device::~CDJ2000Nexus_Device()
{
    mapping->detach();
    shuttingDown = true;
    cancelPendingUpdate();
    clearDisplay();

    if (hid_control::HIDListenerRegistry::hasInstance())
        hid_control::HIDListenerRegistry::getInstance().closeDevice (path);

    committer->cancelPendingUpdate();
    committer.reset();
    initStateMachine.reset();
    mapping.reset();
}

void CDJ2000Nexus_Device::inputReceived (const std::uint8_t* data, int length)
{
    if (shuttingDown)
        return;

    // A short report or one of another id is no state of the player: reading it as zeros would
    // move the fader to the centre and release every button.
    if (data == nullptr || length < inputLength || (reportIdKnown && data[0] != reportId))
    {
        if (droppedReports.fetch_add (1) == 0)
            triggerAsyncUpdate(); // the trace is written on the message thread
        return;
    }

    reportId = data[0];
    reportIdKnown = true;

    InputReport incoming;
    std::copy (data, data + inputLength, incoming.begin());

    if (int waiting = 0; startState.compare_exchange_strong (waiting, 1))
    {
        // The first report is the state the player starts from: no edges.
        firstInput = readerLast = incoming;
        startState.store (2, std::memory_order_release);
        startRequested = true; // the deck choice starts on the message thread
    }
    else
    {
        queueButtonEdges (readerLast, incoming);
        readerLast = incoming;
    }

    publishReport (incoming);
    ++inputCount;
    triggerAsyncUpdate();
}

void CDJ2000Nexus_Device::queueButtonEdges (const InputReport& before, const InputReport& now) noexcept
{
    const std::uint32_t changedA = dwordAt (now.data(), 1) ^ dwordAt (before.data(), 1);
    const std::uint32_t changedB = (dwordAt (now.data(), 5) ^ dwordAt (before.data(), 5)) & 0x1fffffffu;
    const int count = __builtin_popcount (changedA) + __builtin_popcount (changedB);

    if (count == 0)
        return;

    int start1, size1, start2, size2;
    edgeFifo.prepareToWrite (count, start1, size1, start2, size2);

    if (size1 + size2 < count)
    {
        // The message thread hands over the latest state of the buttons instead.
        edgesOverflowed = true;
        return;
    }

    const bool browseValid = model.browseAlwaysRead || bitOf (now.data(), 5, 23);
    int written = 0;
    const auto put = [&] (int dwordFlag, int bit, bool pressed) {
        const auto code = static_cast<std::uint8_t> (bit | dwordFlag | (pressed ? 0x40 : 0) | (browseValid ? 0x80 : 0));
        const int at = written < size1 ? start1 + written : start2 + (written - size1);
        edgeQueue[static_cast<size_t> (at)] = code;
        ++written;
    };

    for (int bit = 0; bit < 32; ++bit)
        if (((changedA >> bit) & 1u) != 0)
            put (0, bit, bitOf (now.data(), 1, bit));
    for (int bit = 0; bit < 29; ++bit)
        if (((changedB >> bit) & 1u) != 0)
            put (0x20, bit, bitOf (now.data(), 5, bit));

    edgeFifo.finishedWrite (written);
}

void CDJ2000Nexus_Device::publishReport (const InputReport& report) noexcept
{
    const auto sequence = reportSequence.load (std::memory_order_relaxed);
    reportSequence.store (sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    for (size_t w = 0; w < reportWords.size(); ++w)
    {
        std::uint32_t word = 0;
        for (size_t b = 0; b < 4 && w * 4 + b < report.size(); ++b)
            word |= static_cast<std::uint32_t> (report[w * 4 + b]) << (8 * b);
        reportWords[w].store (word, std::memory_order_relaxed);
    }

    reportSequence.store (sequence + 2, std::memory_order_release);
}

InputReport CDJ2000Nexus_Device::latestReport() const noexcept
{
    InputReport report {};

    for (;;)
    {
        const auto sequence = reportSequence.load (std::memory_order_acquire);
        if ((sequence & 1u) != 0)
        {
            std::this_thread::yield(); // the reader is between two stores
            continue;
        }

        for (size_t w = 0; w < reportWords.size(); ++w)
        {
            const auto word = reportWords[w].load (std::memory_order_relaxed);
            for (size_t b = 0; b < 4 && w * 4 + b < report.size(); ++b)
                report[w * 4 + b] = static_cast<std::uint8_t> (word >> (8 * b));
        }

        std::atomic_thread_fence (std::memory_order_acquire);
        if (reportSequence.load (std::memory_order_relaxed) == sequence)
            return report;
    }
}

namespace
{
std::uint64_t buttonsOf (const InputReport& r) noexcept
{
    return static_cast<std::uint64_t> (dwordAt (r.data(), 1)) | (static_cast<std::uint64_t> (dwordAt (r.data(), 5)) << 32);
}
} // namespace

void CDJ2000Nexus_Device::handButtons (const std::uint8_t* edges, int count, bool overflowed, const InputReport& now)
{
    const auto hand = [this] (bool dwordB, int bit, bool pressed, bool browseValid) {
        const auto flag = std::uint64_t { 1 } << (bit + (dwordB ? 32 : 0));
        const bool handed = (handedButtons & flag) != 0;
        handedButtons = pressed ? (handedButtons | flag) : (handedButtons & ~flag);

        if (handed == pressed)
            return;

        const auto mask = dwordB ? model.buttonsB : model.buttonsA;
        if (((mask >> bit) & 1u) == 0 || (dwordB && (bit == 23 || bit == 26 || bit > 28)))
            return;
        if (! dwordB && (bit == 29 || bit == 30) && ! browseValid)
            return;

        const char dword = dwordB ? 'B' : 'A';
        if (buttonTaken (dword, bit, pressed))
            return;
        mapping->buttonChanged (dword, bit, pressed);
        buttonHandled (dword, bit, pressed);
    };

    // Every press and every release in the order they came.
    for (int i = 0; i < count; ++i)
        hand ((edges[i] & 0x20) != 0, edges[i] & 0x1f, (edges[i] & 0x40) != 0, (edges[i] & 0x80) != 0);

    if (! overflowed)
        return;

    const bool browseValid = model.browseAlwaysRead || bitOf (now.data(), 5, 23);
    for (int bit = 0; bit < 32; ++bit)
        hand (false, bit, bitOf (now.data(), 1, bit), browseValid);
    for (int bit = 0; bit < 29; ++bit)
        hand (true, bit, bitOf (now.data(), 5, bit), browseValid);
}

void CDJ2000Nexus_Device::handleAsyncUpdate()
{
    if (shuttingDown)
        return;

    if (! dropTraced && droppedReports.load() > 0)
    {
        dropTraced = true;
        trace::trace (trace::here(), "The CDJ player " + path
                                         + " sent a report shorter than its layout or of an unknown report id; such reports are dropped");
    }

    if (startState.load (std::memory_order_acquire) != 2)
        return;

    if (! primed)
    {
        primed = true;
        previousInput = firstInput;
        handedButtons = buttonsOf (firstInput);
    }

    if (startRequested && ! machineStarted)
    {
        machineStarted = true;
        initStateMachine->start();
    }

    // The edges first, then the report: the report is then at least as new as every edge.
    std::array<std::uint8_t, edgeQueueSize + 1> edges;
    int numEdges = 0;
    {
        int start1, size1, start2, size2;
        edgeFifo.prepareToRead (edgeFifo.getNumReady(), start1, size1, start2, size2);
        std::copy_n (edgeQueue.begin() + start1, size1, edges.begin());
        std::copy_n (edgeQueue.begin() + start2, size2, edges.begin() + size1);
        numEdges = size1 + size2;
        edgeFifo.finishedRead (numEdges);
    }
    const bool overflowed = edgesOverflowed.exchange (false);
    const InputReport now = latestReport();
    const InputReport before = previousInput;

    if (now == before && numEdges == 0 && ! overflowed)
        return;

    if (initStateMachine->getState() != 3)
    {
        if (now != before)
            initStateMachine->handleInput (now, before);
        handedButtons = buttonsOf (now);
    }
    else
    {
        handButtons (edges.data(), numEdges, overflowed, now);

        const auto* n = now.data();
        const auto* o = before.data();
        const bool browseValid = model.browseAlwaysRead || bitOf (n, 5, 23);

        if (model.readsKnob1 && n[9] != o[9])
            mapping->knobChanged (1, knobValue (n[9]));
        if (model.readsKnob2 && n[10] != o[10])
            mapping->knobChanged (2, knobValue (n[10]));
        if (browseValid && wordAt (n, 11) != wordAt (o, 11))
        {
            const int difference = model.rotaryDifference (wordAt (n, 11), wordAt (o, 11));
            if (! rotaryTaken (difference))
                mapping->rotaryMoved (difference);
        }
        if (wordAt (n, 13) != wordAt (o, 13))
            mapping->pitchFaderMoved (faderOf (n));

        const bool jogMoves = bitOf (n, 5, 31);
        if (wordAt (n, 15) != wordAt (o, 15) || jogMoves != bitOf (o, 5, 31) || bitOf (n, 5, 29) != bitOf (o, 5, 29))
        {
            const int difference = jogMoves && wordAt (n, 15) != wordAt (o, 15) ? model.jogDifference (wordAt (n, 15), wordAt (o, 15)) : 0;
            const double speed = wordAt (n, 17) / 1000.0 * (bitOf (n, 5, 30) ? 1.0 : -1.0);
            mapping->jogMoved (difference, bitOf (n, 5, 29), jogMoves, speed);
        }

        if (model.readsStrip && (bitOf (n, 5, 26) != bitOf (o, 5, 26) || wordAt (n, 19) != wordAt (o, 19))
            && (model.stripReportsRelease || bitOf (n, 5, 26)))
            mapping->touchStripChanged (bitOf (n, 5, 26), stripPosition (n));

        if (model.jogTouchEcho && now != before)
        {
            const bool vinyl = ((dwordAt (ledState.data(), 5) >> 22) & 3) != 0;
            setBit (ledState.data(), 5, 21, vinyl && bitOf (now.data(), 5, 29));
            changed();
        }
    }

    previousInput = now;
}

void CDJ2000Nexus_Device::startDeckChoiceNow()
{
    // No first-report step: the first report is compared with zeros.
    int waiting = 0;
    startState.compare_exchange_strong (waiting, 2);
    machineStarted = true;
    initStateMachine->start();
}

void CDJ2000Nexus_Device::pushCurrentState()
{
    const InputReport last = previousInput;

    if (model.pushesReverseAndKnob2)
        mapping->pushCurrentState (bitOf (last.data(), 5, 24), knobValue (last[9]), knobValue (last[10]), faderOf (last.data()));
    else
        mapping->pushKnobAndPitch (knobValue (last[9]), faderOf (last.data()));
}

double CDJ2000Nexus_Device::faderOf (const std::uint8_t* report) const noexcept
{
    const double x = pitchFaderValue (report);
    return model.pitchInverted ? 1.0 - x : x;
}

// --- lamps ---------------------------------------------------------------------------------

void CDJ2000Nexus_Device::changed()
{
    ledDirty = true;
    committer->triggerAsyncUpdate();
}

void CDJ2000Nexus_Device::setLamp (int dwordByte, int bit, bool on)
{
    setBit (ledState.data(), dwordByte, bit, on);
    changed();
}

void CDJ2000Nexus_Device::setHotCueLamp (int hotCue, int code)
{
    if (hotCue < 0 || hotCue > 2)
        return;

    const int low = 30 - 2 * hotCue;
    setBit (ledState.data(), 5, low, (code & 1) != 0);
    setBit (ledState.data(), 5, low + 1, (code & 2) != 0);
    changed();
}

void CDJ2000Nexus_Device::setVinylMode (int mode)
{
    setBit (ledState.data(), 5, 22, (mode & 1) != 0);
    setBit (ledState.data(), 5, 23, (mode & 2) != 0);
    changed();
}

void CDJ2000Nexus_Device::setPitchRangeLamps (int position)
{
    for (int p = 0; p < 4; ++p)
        setBit (ledState.data(), 5, 14 - p, p == position);
    changed();
}

void CDJ2000Nexus_Device::setTrackPresent (bool present)
{
    setBit (ledState.data(), 5, 24, present);
    setBit (ledState.data(), 5, 25, false);
    changed();
}

void CDJ2000Nexus_Device::setPlayState (int state)
{
    ledState[11] = static_cast<std::uint8_t> (state);
    changed();
}

void CDJ2000Nexus_Device::setTimeA (int minutes, int seconds, int hundredths)
{
    ledState[13] = static_cast<std::uint8_t> (minutes);
    ledState[14] = static_cast<std::uint8_t> (seconds);
    ledState[15] = static_cast<std::uint8_t> (hundredths);
    setBit (ledState.data(), 9, 24, true);
    setBit (ledState.data(), 9, 31, true);
    changed();
}

void CDJ2000Nexus_Device::setTimeB (int minutes, int seconds, int hundredths)
{
    ledState[16] = static_cast<std::uint8_t> (minutes);
    ledState[17] = static_cast<std::uint8_t> (seconds);
    ledState[18] = static_cast<std::uint8_t> (hundredths);
    setBit (ledState.data(), 9, 24, true);
    setBit (ledState.data(), 9, 31, true);
    trackLengthMs = minutes * 60000.0 + seconds * 1000.0 + hundredths * 10.0;

    if (extended)
    {
        trackReportImage[6] = ledState[16];
        trackReportImage[7] = ledState[17];
        trackReportImage[8] = ledState[18];
        trackReportDirty = trackReportDirty || model.trackLengthSendsTrackReport;
    }

    changed();
}

void CDJ2000Nexus_Device::setTempo (double beatsPerMinute)
{
    const auto field = model.tempoField != nullptr ? model.tempoField (beatsPerMinute)
                       : model.wholeTempoTiesToEven ? wholeTempoField (beatsPerMinute)
                                                    : tempoField (beatsPerMinute);
    ledState[21] = static_cast<std::uint8_t> (field & 0xff);
    ledState[22] = static_cast<std::uint8_t> (field >> 8);
    setBit (ledState.data(), 9, 29, true);
    changed();
}

void CDJ2000Nexus_Device::setPitchDisplay (double percent)
{
    const auto field = static_cast<std::uint16_t> (model.pitchField != nullptr ? model.pitchField (percent)
                                                   : model.wholeTempoTiesToEven ? pitchFieldTiesToEven (percent)
                                                                                : pitchField (percent));
    ledState[23] = static_cast<std::uint8_t> (field & 0xff);
    ledState[24] = static_cast<std::uint8_t> (field >> 8);
    setBit (ledState.data(), 9, 28, true);
    changed();
}

void CDJ2000Nexus_Device::setTitle (const juce::String& text)
{
    setBit (ledState.data(), 9, 27, true);
    std::fill (ledState.begin() + 25, ledState.end(), std::uint8_t { 0 });
    const auto bytes = utf8Prefix (text, 12);
    std::copy (bytes.begin(), bytes.end(), ledState.begin() + 25);
    changed();
}

void CDJ2000Nexus_Device::setTextLine (int line, const juce::String& text)
{
    if (line < 1 || line > 5)
        return;

    auto& l = textLines[static_cast<size_t> (line - 1)];
    l.text = text;
    l.dirty = true;
    committer->triggerAsyncUpdate();
}

// --- payloads ------------------------------------------------------------------------------

void CDJ2000Nexus_Device::setMenuList (const std::vector<ListRow>& rows, int selectedRow, int listKind)
{
    if (! extended)
        return;

    listPayloadBytes = cdj2000nexus::listPayloadBytes (rows, selectedRow, listKind, model.listSymbol, model.listRowLength);
    committer->triggerAsyncUpdate();
}

void CDJ2000Nexus_Device::setArtwork (const juce::Image& image)
{
    if (! extended)
        return;

    artworkImage = juce::Image (juce::Image::RGB, 80, 80, false);
    {
        juce::Graphics g (artworkImage);
        g.fillAll (juce::Colours::black);

        if (image.isValid())
            g.drawImage (image, juce::Rectangle<float> (0, 0, 80, 80), juce::RectanglePlacement::centred);
    }

    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat format;
    format.setQuality (1.0f);

    if (! format.writeImageToStream (artworkImage, jpeg) || jpeg.getDataSize() > 0xffff)
        return;

    const auto size = jpeg.getDataSize();
    const auto* data = static_cast<const std::uint8_t*> (jpeg.getData());
    artworkPayloadBytes.assign ({ static_cast<std::uint8_t> (size & 0xff), static_cast<std::uint8_t> (size >> 8) });
    artworkPayloadBytes.insert (artworkPayloadBytes.end(), data, data + size);
    committer->triggerAsyncUpdate();
}

int CDJ2000Nexus_Device::columnOf (double milliseconds, double scale, bool rounded) const noexcept
{
    // Before the first track there is no length to scale by: no column.
    if (! (trackLengthMs > 0) || ! std::isfinite (milliseconds) || milliseconds < 0)
        return -1;

    const double column = milliseconds / trackLengthMs * scale;
    return static_cast<int> (juce::jmin (1.0e6, rounded ? std::round (column) : std::floor (milliseconds * scale / trackLengthMs)));
}

void CDJ2000Nexus_Device::setWaveform (const std::uint8_t* levels, bool full, bool alternativeColour)
{
    if (! extended)
        return;

    hasWaveform = levels != nullptr;
    if (hasWaveform)
        std::copy (levels, levels + juce::jlimit (0, waveformColumns, model.waveformColumns), waveformLevels.begin());
    waveformFull = full || model.stripAlwaysFull;
    waveformAltColour = alternativeColour && ! model.stripAlwaysFull;
    renderWaveform();
}

void CDJ2000Nexus_Device::setCuePosition (double milliseconds)
{
    if (! extended)
        return;

    int column = model.stripColumnsBy400 ? columnOf (milliseconds, 400.0, true) : columnOf (milliseconds, 399.0, false);

    // The two-column mark of the 400-column strip stays on the strip.
    if (model.stripColumnsBy400 && column >= 399)
        column = 398;

    if (column != cueColumn)
    {
        cueColumn = column;
        if (waveformFull)
            renderWaveform();
    }
}

void CDJ2000Nexus_Device::setPlayheadPosition (double milliseconds)
{
    if (! extended)
        return;

    const int column = model.stripColumnsBy400 ? columnOf (milliseconds, 400.0, true) : columnOf (milliseconds, 399.0, false);

    if (column != playheadColumn)
    {
        playheadColumn = column;
        renderWaveform();
    }
}

void CDJ2000Nexus_Device::setLoop (double startMs, double lengthMs, bool active)
{
    if (! extended)
        return;

    // A length past any track's (more than a day) counts as none.
    if (! (lengthMs >= 0) || lengthMs > maximumLoopLengthMs || ! std::isfinite (lengthMs))
        lengthMs = 0;

    const int start = columnOf (startMs, model.stripColumnsBy400 ? 400.0 : 399.0, true);
    int length = trackLengthMs > 0 ? juce::jmax (0, columnOf (lengthMs, 400.0, true)) : 0;

    if (model.loopStartResetsLength && start > loopStartColumn + loopLengthColumns)
        length = 0;

    // However long the loop, its region ends with the strip.
    length = juce::jmin (length, juce::jmax (0, model.waveformColumns - juce::jmax (0, start)));

    if (start != loopStartColumn || length != loopLengthColumns || active != loopActive)
    {
        loopStartColumn = start;
        loopLengthColumns = length;
        loopActive = active;

        if (waveformFull)
            renderWaveform();
    }
}

void CDJ2000Nexus_Device::setHotCue (int slot, int minutes, int seconds, int hundredths, int count, bool redraw)
{
    if (! extended || slot < 0 || slot > 7)
        return;

    count = juce::jlimit (0, 8, count);
    trackReportImage[5] = static_cast<std::uint8_t> (0x80 | count);
    trackReportImage[static_cast<size_t> (9 + 3 * slot)] = static_cast<std::uint8_t> (minutes);
    trackReportImage[static_cast<size_t> (10 + 3 * slot)] = static_cast<std::uint8_t> (seconds);
    trackReportImage[static_cast<size_t> (11 + 3 * slot)] = static_cast<std::uint8_t> (hundredths);
    trackReportDirty = true;
    committer->triggerAsyncUpdate();

    hotCueColumns[static_cast<size_t> (slot)] =
        columnOf (minutes * 60000.0 + seconds * 1000.0 + hundredths * 10.0, model.stripColumnsBy400 ? 400.0 : 399.0, true);
    for (int s = count; s < 8; ++s)
        hotCueColumns[static_cast<size_t> (s)] = -1;

    if (redraw && waveformFull)
        renderWaveform();
}

void CDJ2000Nexus_Device::renderWaveform()
{
    if (! extended)
        return;

    if (! hasWaveform)
    {
        waveformPayloadBytes.assign (1, 0);
        committer->triggerAsyncUpdate();
        return;
    }

    if (model.waveformColumns < waveformColumns)
    {
        // The short strip has no marks: heights only.
        waveformPayloadBytes.assign (1 + static_cast<size_t> (model.waveformColumns), 0);
        waveformPayloadBytes[0] = 0x80;
        for (int column = 0; column < model.waveformColumns; ++column)
            waveformPayloadBytes[static_cast<size_t> (1 + column)] = plainWaveformColumn (waveformLevels[static_cast<size_t> (column)]);
        committer->triggerAsyncUpdate();
        return;
    }

    waveformPayloadBytes.assign (1 + waveformColumns, 0);
    waveformPayloadBytes[0] = 0x80;

    for (int column = 0; column < waveformColumns; ++column)
    {
        const int level = static_cast<int> (std::round (waveformLevels[static_cast<size_t> (column)] * 25.0 / 256.0));
        const int height = (level + 1) * 8;
        int value = height + (waveformAltColour ? alternativeColour : normalColour);

        const bool loop = model.loopRegionAlwaysDrawn || loopLengthColumns > 0 || loopStartColumn > 0;

        if (column == playheadColumn)
            value = 0xf8 + positionColour;
        else if (waveformFull && cueColumn >= 0
                 && (column == cueColumn
                     || (model.stripColumnsBy400 ? column == cueColumn + 1 : (column == cueColumn - 1 || (cueColumn == 0 && column == 1)))))
            value = 0xf8 + cueColour;
        else if (waveformFull && std::find (hotCueColumns.begin(), hotCueColumns.end(), column) != hotCueColumns.end())
            value = height + hotCueColour;
        else if (waveformFull && loop && column >= loopStartColumn && column <= loopStartColumn + loopLengthColumns)
            value = height + (loopActive ? activeLoopColour : inactiveLoopColour);

        waveformPayloadBytes[static_cast<size_t> (1 + column)] = static_cast<std::uint8_t> (value);
    }

    committer->triggerAsyncUpdate();
}

// --- sending -------------------------------------------------------------------------------

bool CDJ2000Nexus_Device::alreadySent (const std::uint8_t* report) const noexcept
{
    const int kind = report[1];

    if (kind == listPayload || kind == artworkPayload || kind == waveformPayload)
        return std::equal (report, report + reportLength, sent.begin());

    return kind < static_cast<int> (sentOfKind.size()) && kindSent[static_cast<size_t> (kind)]
           && std::equal (report, report + reportLength, sentOfKind[static_cast<size_t> (kind)].begin());
}

void CDJ2000Nexus_Device::noteSent (const std::uint8_t* report) noexcept
{
    std::copy (report, report + reportLength, sent.begin());

    if (const auto kind = static_cast<size_t> (report[1]); kind < sentOfKind.size())
    {
        std::copy (report, report + reportLength, sentOfKind[kind].begin());
        kindSent[kind] = true;
    }
}

void CDJ2000Nexus_Device::sendReport (const std::uint8_t* report)
{
    auto* device = transportDevice (path);

    if (device == nullptr || alreadySent (report))
        return;

    device->send (report, sendLength());
    noteSent (report);
}

bool CDJ2000Nexus_Device::sendReportStartingBatch (const std::uint8_t* report)
{
    auto* device = transportDevice (path);

    if (device == nullptr || alreadySent (report))
        return false;

    if (! device->beginBatch (report, sendLength()))
        return false;

    noteSent (report);
    return true;
}

void CDJ2000Nexus_Device::endBatch()
{
    if (auto* device = transportDevice (path))
        device->endBatch();
}

void CDJ2000Nexus_Device::sendText (int line, int kind)
{
    const auto reports = textReports (kind, textLines[static_cast<size_t> (line - 1)].text);

    for (size_t i = 0; i < reports.size(); ++i)
    {
        if (reports.size() > 1 && i == 0)
            sendReportStartingBatch (reports[i].data());
        else
            sendReport (reports[i].data());
    }

    if (auto* device = transportDevice (path))
        device->endBatch();
}

void CDJ2000Nexus_Device::sendPayload (int kind, std::vector<std::uint8_t>& payload)
{
    const auto reports = payloadReports (kind, payload);
    payload.clear();

    for (size_t i = 0; i < reports.size(); ++i)
    {
        if (reports.size() > 1 && i == 0)
            sendReportStartingBatch (reports[i].data());
        else
            sendReport (reports[i].data());
    }

    if (auto* device = transportDevice (path))
        device->endBatch();
}

void CDJ2000Nexus_Device::commit()
{
    if (shuttingDown)
        return;

    commitFirst();

    if (! listPayloadBytes.empty())
        sendPayload (listPayload, listPayloadBytes);
    if (! artworkPayloadBytes.empty())
        sendPayload (artworkPayload, artworkPayloadBytes);
    if (! waveformPayloadBytes.empty())
        sendPayload (waveformPayload, waveformPayloadBytes);

    if (ledDirty)
    {
        work.fill (0);
        std::copy (ledState.begin(), ledState.end(), work.begin());
        ledDirty = false;
        sendReport (work.data());
    }

    const std::pair<int, int> lines[] = { { 1, text1 }, { 2, text2 }, { 3, text3 }, { 5, text5 } };
    for (const auto& [line, kind] : lines)
    {
        if (textLines[static_cast<size_t> (line - 1)].dirty)
        {
            textLines[static_cast<size_t> (line - 1)].dirty = false;
            sendText (line, kind);
        }
    }

    if (extended && trackReportDirty)
    {
        work = trackReportImage;
        trackReportDirty = false;
        sendReport (work.data());
    }

    commitLast();
}

void CDJ2000Nexus_Device::clearDisplay()
{
    // The blanking goes out whole, whatever the player was last sent.
    kindSent.fill (false);

    if (model.lineDisplay)
    {
        ledState.fill (0);
        ledState[1] = lamps;
        ledState[12] = 0xf8; // S27 to S31
        work.fill (0);
        std::copy (ledState.begin(), ledState.end(), work.begin());
        ledDirty = false;
        sendReport (work.data());

        bool batchOpen = false;
        for (int line = 0; line < cdj850::numLines; ++line)
        {
            for (const auto& r : cdj850::lineReports (line, { 0 }))
            {
                if (batchOpen)
                    sendReport (r.data());
                else
                    batchOpen = sendReportStartingBatch (r.data());
            }
        }
        if (batchOpen)
            endBatch();
        return;
    }

    if (! extended)
    {
        for (int kind = 1; kind < 32; ++kind)
        {
            if (((model.blankKinds >> kind) & 1u) == 0)
                continue;
            work.fill (0);
            work[1] = static_cast<std::uint8_t> (kind);
            sendReport (work.data());
        }
        return;
    }

    ledState.fill (0);
    ledState[1] = lamps;
    ledState[12] = 0xf8; // dword 9, bits 27 to 31: the time, title, pitch and tempo fields, empty
    work.fill (0);
    std::copy (ledState.begin(), ledState.end(), work.begin());
    ledDirty = false;
    sendReport (work.data());

    for (auto& line : textLines)
        line = {};
    sendText (1, text1);
    sendText (2, text2);
    sendText (3, text3);
    sendText (5, text5);

    trackReportImage.fill (0);
    work = trackReportImage;
    trackReportDirty = false;
    sendReport (work.data());

    std::vector<std::uint8_t> blank { 0 };
    if (model.blanksArtwork)
        sendPayload (artworkPayload, blank);
    blank.assign (static_cast<size_t> (juce::jmax (1, model.blankListBytes)), 0);
    sendPayload (listPayload, blank);
    blank = { 0 };
    sendPayload (waveformPayload, blank);
}

} // namespace velqa
