#include "program/SkinResources.h"

#include "velqa/ui/mixer/DefaultMixerSkinImages.h"

// The built-in skin: a layout with its style sheet and scripts, the deck, FX, sampler and pad
// templates it includes with their parameters, the mixer's layout with its scripts, a bitmap and
// a vector logo. The text files are kept here as they are served; the bitmap is a 24 x 24 RGBA PNG
// of the logo disc. The mixer panel's own images (its knobs, faders and crossfader) are the
// skin's too, under "images\mixer\" with their names and ".png", for the skin's elements that
// look like the panel's (the video plug-in's crossfaders).

namespace brelvox
{

namespace
{

const char applicationXml[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style source="css/main.css"/>
    <script source="desk.js"/>
  </head>
  <body class="body" onResized="deskFitSession()">
    <block id="toolbar" class="toolbar">
      <block class="logo"/>
      <block class="title">Zindo</block>
      <button id="menuButton" class="toolButton" tooltip="Menu">MENU</button>
      <button id="dualDecksButton" class="toolButton" controlAddress="app(EnterDualDecksMode)" tooltip="Dual Decks mode">2 DECKS</button>
      <button id="quadDecksButton" class="toolButton" tooltip="Four decks: C under A, D under B">4 DECKS</button>
      <button id="samplersButton" class="toolButton" tooltip="Decks A and B with the two samplers">SAMPLERS</button>
      <button id="recordButton" class="toolButton" controlAddress="fam(Recorder).Record" tooltip="Record the mix">REC</button>
      <block id="toggleRecord" class="hidden"/>
      <block id="snapValueSelector" class="hidden"/>
      <block id="masterButton" class="hidden"/>
      <block id="digitalClock" class="clock"/>
      <block id="recordTime" class="recordTime"/>
      <block id="auxVumeter" class="hidden"/>
      <block id="auxGain" class="hidden"/>
      <block id="auxLabel" class="hidden"/>
    </block>
    <block id="waveBand" class="waveBand">
      <block id="waveLaneA" class="waveLane"><block id="waveformZoneA" class="waveFill"/><block id="playerDropZoneA" class="waveFill dropOver"/></block>
      <block id="waveLaneB" class="waveLane"><block id="waveformZoneB" class="waveFill"/><block id="playerDropZoneB" class="waveFill dropOver"/></block>
      <block id="waveLaneC" class="waveLane hidden"><block id="waveformZoneC" class="waveFill"/><block id="playerDropZoneC" class="waveFill dropOver"/></block>
      <block id="waveLaneD" class="waveLane hidden"><block id="waveformZoneD" class="waveFill"/><block id="playerDropZoneD" class="waveFill dropOver"/></block>
    </block>
    <block id="hud" class="hud">
      <block id="extControl1" class="extControlSide hidden">
        <block id="extControlLeftSwitchRegular" class="extControlCase" switchId="extControlLeftSwitch" switchCaseId="regular" defaultCase="1">
          <block id="aDeck1" class="deckButton"/><block id="bDeck1" class="deckButton"/><block id="qualityMeter1" class="qualityMeter"/><block id="extControlLeft" class="extControl"/>
        </block>
        <block id="extControlLeftSwitchGoofy" class="extControlCase" switchId="extControlLeftSwitch" switchCaseId="goofy">
          <block id="extControlLeft" class="extControl"/><block id="qualityMeter1" class="qualityMeter"/><block id="bDeck1" class="deckButton"/><block id="aDeck1" class="deckButton"/>
        </block>
      </block>
      <block id="beatMatcher" class="beatMatcher">
        <block id="mainSyncMeter" class="bmSyncMeter"/>
        <block id="beatMatcherLanes" class="bmLanes">
          <block id="veriDorozorWaveFormA" class="bmLane"/>
          <block id="veriDorozorWaveFormB" class="bmLane"/>
          <block id="veriDorozorWaveFormC" class="bmLane hidden"/>
          <block id="veriDorozorWaveFormD" class="bmLane hidden"/>
        </block>
        <block id="zoomSelector" class="bmZoom"/>
      </block>
      <block id="extControl2" class="extControlSideRight hidden">
        <block id="extControlRightSwitchRegular" class="extControlCase" switchId="extControlRightSwitch" switchCaseId="regular" defaultCase="1">
          <block id="aDeck2" class="deckButton"/><block id="bDeck2" class="deckButton"/><block id="qualityMeter2" class="qualityMeter"/><block id="extControlRight" class="extControl"/>
        </block>
        <block id="extControlRightSwitchGoofy" class="extControlCase" switchId="extControlRightSwitch" switchCaseId="goofy">
          <block id="extControlRight" class="extControl"/><block id="qualityMeter2" class="qualityMeter"/><block id="bDeck2" class="deckButton"/><block id="aDeck2" class="deckButton"/>
        </block>
      </block>
    </block>
    <block id="bigSession" class="hidden"/>
    <block id="session" class="session">
    <block id="desk" class="desk">
      <block id="deckColumnLeft" class="deckColumn">
        <block id="playerA" class="deck deckA">
          <block source="decks/deck.xml?%L=A&amp;%N=1"/>
        </block>
        <block id="sessionLeft" class="sessionLine">
          <block id="extendedLine" class="line hidden">
            <block id="samplerLineA" class="samplerLine">
              <block id="sampler1" class="sampler">
                <block source="samplers/sampler.xml?%S=1&amp;%C=C"/>
              </block>
            </block>
            <block id="auxiliaryPlayerLineC" class="auxiliaryLine hidden">
              <block id="playerC" class="deck deckA">
                <block source="decks/deck.xml?%L=C&amp;%N=3"/>
              </block>
              <block id="artworkDeckC" class="hidden"/>
            </block>
          </block>
        </block>
      </block>
      <block id="mixer" class="mixer">
        <block source="mixer/mixer.xml"/>
      </block>
      <block id="deckColumnRight" class="deckColumn">
        <block id="playerB" class="deck deckB">
          <block source="decks/deck.xml?%L=B&amp;%N=2"/>
        </block>
        <block id="sessionRight" class="sessionLine">
          <block id="extendedLineC" class="line hidden">
            <block id="samplerLineB" class="samplerLine">
              <block id="sampler2" class="sampler">
                <block source="samplers/sampler.xml?%S=2&amp;%C=D"/>
              </block>
            </block>
            <block id="auxiliaryPlayerLineD" class="auxiliaryLine hidden">
              <block id="playerD" class="deck deckB">
                <block source="decks/deck.xml?%L=D&amp;%N=4"/>
              </block>
              <block id="artworkDeckD" class="hidden"/>
            </block>
          </block>
        </block>
      </block>
    </block>
    </block>
    <block id="fxLine" class="fxLine">
      <block id="fxSection1" class="fxSection">
        <block source="fx/fx.xml?%F=A&amp;%N=1"/>
      </block>
      <block id="quantizeZone" class="quantize">
        <button id="quantizeSelector" class="quantizeSelector" tooltip="Quantize"/>
      </block>
      <block id="fxSection2" class="fxSection">
        <block source="fx/fx.xml?%F=B&amp;%N=2"/>
      </block>
      <block id="fxFakeMixer" class="fxFakeMixer"/>
    </block>
    <block id="collection" class="hidden"/>
    <block id="browserZone" class="browserZone">
      <block id="nodeDock" class="nodeDock"/>
      <block id="centerCollectionZone" class="browser"/>
    </block>
  </body>
</application>
)skin";

// A style sheet document: its rules are the children of head/style.
const char mainCss[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style>
      <body width="1280px" height="696px" background-color="ff16181c" color="ffe6e8eb"/>

      <toolbar yPositionning="top" width="100%" height="40px" background-color="ff23262c"
               border-bottom="1" border-type="0" border-color="ff0d0e10"/>
      <logo xPositionning="left" width="24px" height="24px" margin="8" background-image="images/logo.png"/>
      <title xPositionning="left" width="80px" height="100%" padding-left="4" font-height="18" font-style="1"
             color="ffe6e8eb"/>
      <toolButton xPositionning="left" width="88px" height="100%" margin="8" font-height="12" color="ffe6e8eb" text-align="center"
                  button-normal="images/key.png" button-over="images/keyOver.png" button-down="images/keyOver.png"
                  button-down-over="images/keyOver.png" button-stretchImage="true"
                  background-color-active="ff4a5060" color-active="fff0c830"/>
      <clock xPositionning="right" width="90px" height="100%" padding-right="8" font-height="16" color="ffe6e8eb"/>
      <recordTime xPositionning="right" width="90px" height="100%" font-height="16" color="ffcccccc"/>
      <hud yPositionning="top" width="100%" height="48px" background-color="ff101114"/>
      <extControlSide xPositionning="left" width="200px" height="100%"/>
      <extControlSideRight xPositionning="right" width="200px" height="100%"/>
      <extControlCase xPositionning="left" width="100%" height="100%"/>
      <deckButton xPositionning="left" width="24px" height="100%"/>
      <qualityMeter xPositionning="left" width="8px" height="100%"/>
      <extControl xPositionning="left" width="144px" height="100%"/>
      <hidden visible="false"/>

      <waveBand yPositionning="top" width="100%" height="13%" background-color="ff101114"/>
      <!-- A lane is covered by its deck's scrolling waveform, which paints every pixel of it: told
           opaque, it keeps the band's background from being drawn under the waveform at every frame. -->
      <waveLane yPositionning="top" width="100%" height="50%" border-bottom="1" border-type="0" border-color="ff23262c"
                forceOpaque="true"/>
      <waveFill x="0px" y="0px" width="100%" height="100%"/>
      <dropOver forceHandleMouseEvents="false"/>
      <session yPositionning="top" width="100%" height="308px"/>
      <desk yPositionning="top" width="100%" height="100%"/>
      <deckColumn xPositionning="left" width="auto" height="100%"/>
      <deck yPositionning="top" width="100%" height="258px" margin="4" border-radius="4" border="1" border-type="0"
            background-color="ff1e2126" background-color-gradient="ff191b1f"/>
      <deckA border-color="fff0c830"/>
      <deckB border-color="fff04630"/>
      <mixer xPositionning="left" width="328px" height="100%" margin="4" background-color="ff1a1c20"/>

      <fxLine yPositionning="top" width="100%" height="32px" background-color="ff1e2126"/>
      <fxSection xPositionning="left" width="476px" height="100%" margin-left="4"/>
      <!-- What the two effect units leave is shared by the quantize selector and the block that
           plug-ins fill (the video titler's two rows of menus and buttons): that block keeps at
           least the room its controls need to be read at 1280 px, the selector what is left. -->
      <quantize xPositionning="left" width="auto" height="100%"/>
      <quantizeSelector xPositionning="left" width="auto" max-width="56px" height="100%" margin="4" font-height="11"
                        color="ffe6e8eb" text-align="center" background-color="ff24272d" border-radius="3"/>
      <fxFakeMixer xPositionning="left" width="auto" min-width="296px" height="100%"/>

      <beatMatcher xPositionning="left" width="auto" height="100%"/>
      <bmSyncMeter xPositionning="left" width="40px" height="40px" margin="4"/>
      <bmLanes xPositionning="left" width="auto" height="100%" padding-top="2"/>
      <!-- Each lane paints its whole box (its background, then the beat matcher over it): told
           opaque, the bands behind it are not drawn again under it at every frame. Its
           background is the band's own colour, and the lane's tiles take it. -->
      <bmLane yPositionning="top" width="100%" height="auto" margin-bottom="1" background-color="ff101114" forceOpaque="true"/>
      <bmZoom xPositionning="left" width="20px" height="100%" margin="2"/>

      <sessionLine yPositionning="top" width="100%" height="134px" visible="false"/>
      <line yPositionning="top" width="100%" height="100%"/>
      <samplerLine yPositionning="top" width="100%" height="134px"/>
      <auxiliaryLine yPositionning="top" width="100%" height="262px"/>
      <sampler yPositionning="top" width="100%" height="134px" margin="4" border-radius="4"
               background-color="ff1a1c20"/>

      <browserZone yPositionning="top" width="100%" height="auto" background-color="ff121316"/>
      <nodeDock xPositionning="left" width="96px" height="100%" background-color="ff151515"/>
      <browser xPositionning="left" width="auto" height="100%" background-color="ff121316"
               background-drawable="logo.svg" background-align="center center"/>
    </style>
  </head>
</application>
)skin";

// One deck's panel, included once per deck with the deck's letter for %L and its number for %N: every place the deck
// view registers its widgets under, the selectors and switches it looks up, on 468 x 250.
const char deckXml[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style>
      <dk_hidden visible="false"/>
      <dk_info x="8px" y="4px" width="236px" height="44px"/>
      <dk_key x="250px" y="30px" width="60px" height="22px" font-height="16" color="ffe6e8eb" text-align="right"/>
      <dk_time x="316px" y="4px" width="144px" height="26px"/>
      <dk_bpm x="316px" y="30px" width="90px" height="22px"/>
      <!-- Beside the transport, the time played and the time left together, to the millisecond, whichever
           of them the display above is switched to. -->
      <dk_elapsed x="176px" y="192px" width="116px" height="24px" font-height="16" color="ffcccccc"/>
      <dk_remaining x="296px" y="192px" width="116px" height="24px" font-height="16" color="ffcccccc"/>
      <dk_pitchDisplay x="408px" y="32px" width="56px" height="20px"/>
      <dk_focus x="8px" y="50px" width="36px" height="36px"/>
      <dk_peakview x="50px" y="52px" width="360px" height="22px"/>
      <dk_pitchSlider x="420px" y="56px" width="43px" height="120px"/>
      <dk_scrollMode x="188px" y="78px" width="20px" height="18px"/>
      <dk_zoomReset x="210px" y="78px" width="20px" height="18px"/>
      <dk_zoomIn x="232px" y="78px" width="20px" height="18px"/>
      <dk_zoomOut x="254px" y="78px" width="20px" height="18px"/>
      <dk_scratch x="280px" y="78px" width="20px" height="18px"/>
      <dk_pitchMode x="304px" y="78px" width="56px" height="18px"/>
      <dk_bendDown x="364px" y="78px" width="22px" height="18px"/>
      <dk_bendUp x="390px" y="78px" width="22px" height="18px"/>
      <dk_ctl x="50px" y="78px" width="128px" height="18px"/>
      <dk_flexible x="0px" y="0px" width="40px" height="18px"/>
      <dk_relative x="44px" y="0px" width="40px" height="18px"/>
      <dk_absolute x="88px" y="0px" width="40px" height="18px"/>
      <dk_loopIn x="8px" y="100px" width="32px" height="18px"/>
      <dk_loopOut x="42px" y="100px" width="32px" height="18px"/>
      <dk_loopOnOff x="76px" y="100px" width="52px" height="18px"/>
      <dk_autoLoopDec x="132px" y="100px" width="19px" height="36px"/>
      <dk_infoAutoLoop x="153px" y="100px" width="54px" height="36px"/>
      <dk_autoLoopInc x="209px" y="100px" width="19px" height="36px"/>
      <dk_seekBackward x="236px" y="100px" width="19px" height="36px"/>
      <dk_seekLength x="257px" y="100px" width="54px" height="36px"/>
      <dk_seekForward x="313px" y="100px" width="19px" height="36px"/>
      <dk_pitchRange x="364px" y="100px" width="48px" height="18px" font-height="11" color="ffe6e8eb" text-align="center"
                     background-color="ff24272d" border-radius="3"/>
      <dk_locators x="8px" y="140px" width="404px" height="44px"/>
      <dk_locatorRow yPositionning="top" width="100%" height="22px"/>
      <dk_locator xPositionning="left" width="76px" height="20px" margin-top="2"/>
      <dk_delocator xPositionning="left" width="22px" height="20px" margin-top="2" margin-right="3"/>
      <dk_buttons x="8px" y="186px" width="164px" height="40px"/>
      <dk_cue x="0px" y="4px" width="54px" height="31px"/>
      <dk_play x="62px" y="4px" width="54px" height="31px"/>
      <dk_syncMeter x="124px" y="4px" width="31px" height="31px"/>
      <dk_miniButtons x="8px" y="186px" width="0px" height="0px"/>
      <dk_dropZone x="0px" y="0px" width="100%" height="100%" forceHandleMouseEvents="false"/>
      <dk_sync x="418px" y="190px" width="44px" height="24px" font-height="12" font-style="1" color="ffe6e8eb"
               color-active="ff101010" text-align="center" button-normal="images/key.png" button-over="images/keyOver.png"
               button-stretchImage="true"/>
      <dk_syncA button-down="images/litYellow.png" button-down-over="images/litYellowOver.png"/>
      <dk_syncC button-down="images/litYellow.png" button-down-over="images/litYellowOver.png"/>
      <dk_syncB button-down="images/litRed.png" button-down-over="images/litRedOver.png"/>
      <dk_syncD button-down="images/litRed.png" button-down-over="images/litRedOver.png"/>
      <dk_grid x="8px" y="230px" width="404px" height="18px"/>
      <dk_gridButton xPositionning="left" width="34px" height="18px" margin-right="2"/>
    </style>
  </head>
  <body>
    <block id="controlDeck%L" class="dk_hidden"/>
    <block id="infoSlot%L" class="dk_info"/>
    <block id="time%L" class="dk_time"/>
    <block id="bpmDisplay%L" class="dk_bpm"/>
    <button id="elapsed%L" class="dk_elapsed" controlAddressIn="fam(Player)[0x%N].TrackElapsedTime" tooltip="Time played"/>
    <button id="remaining%L" class="dk_remaining" controlAddressIn="fam(Player)[0x%N].TrackRemainingTime" tooltip="Time left"/>
    <button id="key%L" class="dk_key" controlAddressIn="fam(Player)[0x%N].TrackKey" tooltip="Key of the loaded track"/>
    <block id="pitchDisplay%L" class="dk_pitchDisplay"/>
    <block id="focusLetter%L" class="dk_focus"/>
    <block id="peakview%L" class="dk_peakview"/>
    <block id="pitchSlider%L" class="dk_pitchSlider"/>
    <block id="pitchMode%L" class="dk_pitchMode"/>
    <block id="bendDown%L" class="dk_bendDown"/>
    <block id="bendUp%L" class="dk_bendUp"/>
    <block id="scratchMode%L" class="dk_scratch"/>
    <block id="zoomIn%L" class="dk_zoomIn"/>
    <block id="zoomOut%L" class="dk_zoomOut"/>
    <block id="zoomReset%L" class="dk_zoomReset"/>
    <block id="scrollMode%L" class="dk_scrollMode"/>
    <block id="ctlExtern%L" class="dk_ctl" switchId="control%L" switchCaseId="extern">
      <block id="flexibleCtrl%L" class="dk_flexible"/>
      <block id="relativeCtrl%L" class="dk_relative"/>
      <block id="absoluteCtrl%L" class="dk_absolute"/>
    </block>
    <block id="ctlIntern%L" switchId="control%L" switchCaseId="intern" defaultCase="1"/>
    <block id="loopIn%L" class="dk_loopIn"/>
    <block id="loopOut%L" class="dk_loopOut"/>
    <block id="loopOnOff%L" class="dk_loopOnOff"/>
    <block id="autoLoopDecrementButton%L" class="dk_autoLoopDec"/>
    <block id="infoAutoLoop%L" class="dk_infoAutoLoop"/>
    <block id="autoLoopIncrementButton%L" class="dk_autoLoopInc"/>
    <block id="seekBackward%L" class="dk_seekBackward"/>
    <block id="seekLength%L" class="dk_seekLength"/>
    <block id="seekForward%L" class="dk_seekForward"/>
    <button id="pitchRangeSelector%L" class="dk_pitchRange"/>
    <block id="locators%L" class="dk_locators">
      <block class="dk_locatorRow">
        <block id="locator1-%L" class="dk_locator"/><block id="delocator1-%L" class="dk_delocator"/>
        <block id="locator2-%L" class="dk_locator"/><block id="delocator2-%L" class="dk_delocator"/>
        <block id="locator3-%L" class="dk_locator"/><block id="delocator3-%L" class="dk_delocator"/>
        <block id="locator4-%L" class="dk_locator"/><block id="delocator4-%L" class="dk_delocator"/>
      </block>
      <block class="dk_locatorRow">
        <block id="locator5-%L" class="dk_locator"/><block id="delocator5-%L" class="dk_delocator"/>
        <block id="locator6-%L" class="dk_locator"/><block id="delocator6-%L" class="dk_delocator"/>
        <block id="locator7-%L" class="dk_locator"/><block id="delocator7-%L" class="dk_delocator"/>
        <block id="locator8-%L" class="dk_locator"/><block id="delocator8-%L" class="dk_delocator"/>
      </block>
    </block>
    <block id="transport%L" class="dk_buttons">
      <block id="cuePauseSlot%L" class="dk_cue"/>
      <block id="playPauseSlot%L" class="dk_play"/>
      <block id="syncMeter%L" class="dk_syncMeter"/>
    </block>
    <block id="deckButtonsWrapper%L" class="dk_miniButtons"/>
    <button id="Sync%L" class="dk_sync dk_sync%L" controlAddress="fam(Player)[0x%N].SyncWithMaster" tooltip="Sync to the master deck (S on the current deck)">SYNC</button>
    <block id="grid%L" class="dk_grid">
      <block id="hideShowGridEdit%L" class="dk_gridButton"/>
      <block id="defineDownBeat%L" class="dk_gridButton"/>
      <block id="shrinkBeatIntervals%L" class="dk_gridButton"/>
      <block id="expandBeatIntervals%L" class="dk_gridButton"/>
      <block id="addSubGrid%L" class="dk_gridButton"/>
      <block id="removeSubGrid%L" class="dk_gridButton"/>
      <block id="moveGridLeft%L" class="dk_gridButton"/>
      <block id="moveGridRight%L" class="dk_gridButton"/>
      <block id="doubleBpm%L" class="dk_gridButton"/>
      <block id="halveBpm%L" class="dk_gridButton"/>
      <block id="clearAnalyzeBeatGrid%L" class="dk_gridButton"/>
    </block>
    <block id="deckDropZone%L" class="dk_dropZone"/>
  </body>
</application>
)skin";

// One FX panel (%F: A or B, %N: 1 or 2) on the FX line.
const char fxXml[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style>
      <fx_label xPositionning="left" width="40px" height="100%" font-height="12" font-style="1" color="ffb8bcc4"/>
      <fx_item xPositionning="left" width="72px" height="24px" margin="4"/>
      <fx_input xPositionning="left" width="100px" height="24px" margin="4"/>
      <fx_knob xPositionning="left" width="32px" height="24px" margin="4"/>
      <fx_select xPositionning="left" width="140px" height="24px" margin="4"/>
    </style>
  </head>
  <body>
    <block id="fx%NLabel" class="fx_label">FX %N</block>
    <block id="inputMode%F" class="fx_input"/>
    <block id="minifxOnOff%F" class="fx_item"/>
    <block id="minifxSelect%F" class="fx_select"/>
    <block id="minifxAmount%F" class="fx_knob"/>
    <block id="minifxDepth%F" class="fx_knob"/>
  </body>
</application>
)skin";

// One sampler (%S: 1 or 2, %C: the line's letter C or D): its control strip and eight pads.
const char samplerXml[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style>
      <sm_strip yPositionning="top" width="100%" height="26px"/>
      <sm_focus xPositionning="left" width="20px" height="20px" margin="2"/>
      <sm_bank xPositionning="left" width="140px" height="20px" margin="2" font-height="11" color="ffe6e8eb"
               padding-left="4" background-color="ff24272d" border-radius="3"/>
      <sm_small xPositionning="left" width="40px" height="20px" margin="2" font-height="11" color="ffe6e8eb" text-align="center"/>
      <!-- The pitch bend keys show one sign each: their room goes to the video plug-in's mixer
           type selector before the bank selector, whose longest entry needs it at 1280 x 720. -->
      <sm_sign xPositionning="left" width="24px" height="20px" margin="2" font-height="11" color="ffe6e8eb" text-align="center"/>
      <!-- The tempo's 20 px figures need the strip's whole height. -->
      <sm_bpm xPositionning="left" width="72px" height="26px" margin="2"/>
      <!-- The pads' line is a row: what goes beside the pads (the video plug-in's sampler window,
           after the first sampler's pads and before the second's) shares its width with them.
           The pads never take less than their eight 58 px zones: what goes beside them gets only
           the room those leave. -->
      <sm_padLine yPositionning="top" width="100%" height="100px"/>
      <sm_pads xPositionning="left" width="auto" min-width="464px" height="100%"/>
    </style>
  </head>
  <body>
    <block class="sm_strip">
      <block id="focusLetterSampler%C" class="sm_focus"/>
      <button id="sampleBankSelector%S" class="sm_bank"/>
      <button id="saveButton%S" class="sm_small hidden"/>
      <block id="bpmEditor%S" class="sm_bpm"/>
      <block id="syncMeter%S" class="sm_small"/>
      <button id="pitchBendDown%S" class="sm_sign">-</button>
      <button id="pitchBendUp%S" class="sm_sign">+</button>
      <button id="startClock%S" class="sm_small">START</button>
      <button id="stopClock%S" class="sm_small">STOP</button>
    </block>
    <block class="sm_padLine">
      <block id="samplerPadWrapper%C" class="sm_pads">
        <block source="samplers/pad.xml?%s=%S&amp;%P=1"/>
        <block source="samplers/pad.xml?%s=%S&amp;%P=2"/>
        <block source="samplers/pad.xml?%s=%S&amp;%P=3"/>
        <block source="samplers/pad.xml?%s=%S&amp;%P=4"/>
        <block source="samplers/pad.xml?%s=%S&amp;%P=5"/>
        <block source="samplers/pad.xml?%s=%S&amp;%P=6"/>
        <block source="samplers/pad.xml?%s=%S&amp;%P=7"/>
        <block source="samplers/pad.xml?%s=%S&amp;%P=8"/>
      </block>
    </block>
  </body>
</application>
)skin";

// One pad (%s sampler, %P pad) of a sampler.
const char padXml[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style>
      <pd_zone xPositionning="left" width="58px" height="100px" margin="2" border-radius="3" background-color="ff24272d"/>
      <pd_pad x="2px" y="2px" width="54px" height="38px"/>
      <pd_title x="2px" y="41px" width="54px" height="16px" font-height="11"/>
      <pd_mode x="2px" y="59px" width="54px" height="19px"/>
      <pd_mute x="2px" y="80px" width="22px" height="18px"/>
      <pd_volume x="26px" y="80px" width="18px" height="18px"/>
      <pd_roll x="46px" y="80px" width="10px" height="18px"/>
      <pd_dropZone x="0px" y="0px" width="100%" height="100%" forceHandleMouseEvents="false"/>
    </style>
  </head>
  <body>
    <block id="S%sP%P-PadZone" class="pd_zone">
      <block id="S%sP%P-Pad" class="pd_pad"/>
      <block id="S%sP%P-PadTitle" class="pd_title"/>
      <block id="S%sP%P-PadEditor" class="pd_title hidden"/>
      <block id="S%sP%P-PlayMode" class="pd_mode"/>
      <button id="S%sP%P-Mute" class="pd_mute"/>
      <block id="S%sP%P-Volume" class="pd_volume"/>
      <button id="S%sP%P-RollFqcy" class="pd_roll"/>
      <block id="S%sP%P-PadDropZone" class="pd_dropZone"/>
    </block>
  </body>
</application>
)skin";

// The desk's scripts: the functions the program runs by name, with their arguments as it sends them.
const char deskJs[] = R"skin(
var deskStates = {};
var deskCollectionView = false;
var deskHudInCollection = false;
var deskCovers = { main: false, aux: false };

function deskShow (id, shown) {
    var c = getComponent (id);
    if (c) c.visible = shown;
}

function deskVisible (id) {
    var c = getComponent (id);
    return c ? c.visible == true : false;
}

function toggleComponentState (id, on) {
    deskStates[id] = on == true;
    var c = getComponent (id);
    if (c) c.active = on == true;
}

function setComponentVisibility (id, shown) { deskShow (id, shown == true); }

// The component itself and its numbered copies 1 to n.
function setComponentsVisibility (id, shown, n) {
    deskShow (id, shown == true);
    for (var k = 1; k <= n; ++k)
        deskShow (id + k, shown == true);
}

function isComponentVisible (id, n) { return deskVisible (id); }

function isComponentActive (id) {
    var c = getComponent (id);
    return c ? c.active == true : false;
}

function areMainPlayerCoversVisible () { return deskCovers.main; }
function areAuxPlayerCoversVisible () { return deskCovers.aux; }
function setMainPlayerCoversVisible (v) { deskCovers.main = v == 1; }
function setAuxPlayerCoversVisible (v) { deskCovers.aux = v == 1; }
function toggleCovers (main) {
    if (main === undefined || main) deskCovers.main = ! deskCovers.main;
    else deskCovers.aux = ! deskCovers.aux;
}

function isCollectionView () { return deskCollectionView; }
function setCollectionView (on) {
    deskCollectionView = on == true;
    deskShow ('desk', ! deskCollectionView);
    // The lines of decks C and D come back only where they hold a deck or a sampler.
    deskFitSession ();
    deskShow ('fxLine', ! deskCollectionView);
    deskShow ('hud', ! deskCollectionView || deskHudInCollection);
}
function browseCollection () { setCollectionView (! deskCollectionView); }
function setShouldDisplayHud (on) { deskShow ('hud', on == true); }
// The external-control parts of control deck n ('1' the left input, '2' the right): 1 shows them.
function toggleExtControl (n, on) { deskShow ('extControl' + n, on == 1); }
function setDisplayHudInCollectionView (on) { deskHudInCollection = on == true; }
function toggleFxLine () { deskShow ('fxLine', ! deskVisible ('fxLine')); }

function isAnyAuxiliaryPlayerVisible () { return areDecksCDVisible (); }
function areExtendedMiniSamplersDisplayed () {
    return (deskVisible ('extendedLine') && deskVisible ('samplerLineA')) || (deskVisible ('extendedLineC') && deskVisible ('samplerLineB'));
}

// The lines under the decks are as tall as a deck while one of them shows a deck.
// Decks C and D (or the samplers) lie under A and B, the mixer beside all of them: the desk
// grows by the lines' height. With four decks the top band shows four waveforms, and the beat
// matcher gives its room to the decks (the external-control strips keep theirs).
// Four decks in a window too low to show them all at full height and still leave the list rows
// to browse: the decks leave out their hot cues and beat-grid row and the rows below move up.
var deskCompactBelow = 860;
var deskCompact = false;
var deskDeckRows = { transport: [ 186, 140 ], deckButtonsWrapper: [ 186, 140 ], elapsed: [ 192, 146 ],
                     remaining: [ 192, 146 ], Sync: [ 190, 144 ] };
function deskCompactDecks (compact) {
    deskCompact = compact;
    var letters = [ 'A', 'B', 'C', 'D' ];
    for (var i = 0; i < letters.length; ++i) {
        var letter = letters[i];
        deskShow ('locators' + letter, ! compact);
        deskShow ('grid' + letter, ! compact);
        for (var part in deskDeckRows) {
            var c = getComponent (part + letter);
            if (c) c.y = deskDeckRows[part][compact ? 1 : 0];
        }
        // The pitch fader ends above the SYNC key that moved up beside it.
        var pitch = getComponent ('pitchSlider' + letter);
        if (pitch) pitch.height = compact ? 84 : 120;
        var deck = getComponent ('player' + letter);
        if (deck) deck.height = compact ? 192 : 258;
    }
    var lines = [ 'auxiliaryPlayerLineC', 'auxiliaryPlayerLineD' ];
    for (var j = 0; j < lines.length; ++j) {
        var line = getComponent (lines[j]);
        if (line) line.height = compact ? 196 : 262;
    }
}

function deskFitSession () {
    var shown = deskVisible ('extendedLine') || deskVisible ('extendedLineC');
    var decks = isAnyAuxiliaryPlayerVisible ();
    var body = getComponent ('body');
    // Decks C and D, the samplers' line or the video bar under the decks in a low window: the
    // decks give way first, so that the browser keeps its rows.
    var compact = shown && body && body.height < deskCompactBelow;
    if (compact != deskCompact) deskCompactDecks (compact);
    var deckLine = compact ? 196 : 262;
    var height = decks ? deckLine : 134;
    var sides = [ 'sessionLeft', 'sessionRight' ];
    for (var i = 0; i < sides.length; ++i) {
        var c = getComponent (sides[i]);
        if (! c) continue;
        c.visible = shown && ! deskCollectionView;
        c.height = height;
    }
    var session = getComponent ('session');
    if (session) {
        session.visible = ! deskCollectionView;
        session.height = shown ? (compact ? 200 : 266) + height : 308;
    }
    var fourDecks = shown && decks;
    // The waveforms' lanes are the decks' too: in the compact desk they give up some height,
    // each of the two keeping 8 px of waveform between the waveform's 12 px margins above and
    // below it, and the browser the room for its tree's first rows. Three or four lanes there
    // would each be lower than those margins and show no waveform: the band then gives its
    // room to the browser's rows.
    var band = getComponent ('waveBand');
    if (band) {
        band.visible = ! (compact && decks);
        band.height = compact ? '64px' : '13%';
    }
    deskShow ('beatMatcher', ! fourDecks);
    var hud = getComponent ('hud');
    if (hud) hud.height = fourDecks ? (deskVisible ('extControl1') || deskVisible ('extControl2') ? 24 : 0) : 48;
    deskFitWaveforms ();
    deskFitVideoBar ();
    mixerFollowDecks ();
    deskFitDecks ();
}

// A deck's parts are placed on its 468 px panel (their classes); a wider panel spreads them
// over its width: the title, the overview and the hot cues grow by what the panel has more, the
// key, the times, the tempo, the pitch fader and SYNC keep to its right edge, and the loop,
// seek and time groups between them spread evenly. Each part: its x on the 468 px panel, the
// share of the extra width it moves by, and for a part that grows its width there.
var deskDeckWidth = 468;
var deskDeckColumns = {
    infoSlot: [ 8, 0, 236 ], peakview: [ 50, 0, 360 ], locators: [ 8, 0, 404 ],
    key: [ 250, 1 ], time: [ 316, 1 ], bpmDisplay: [ 316, 1 ], pitchDisplay: [ 408, 1 ], pitchSlider: [ 420, 1 ], Sync: [ 418, 1 ],
    scrollMode: [ 188, 1 ], zoomReset: [ 210, 1 ], zoomIn: [ 232, 1 ], zoomOut: [ 254, 1 ], scratchMode: [ 280, 1 ],
    pitchMode: [ 304, 1 ], bendDown: [ 364, 1 ], bendUp: [ 390, 1 ], pitchRangeSelector: [ 364, 1 ],
    autoLoopDecrementButton: [ 132, 1 / 3 ], infoAutoLoop: [ 153, 1 / 3 ], autoLoopIncrementButton: [ 209, 1 / 3 ],
    seekBackward: [ 236, 2 / 3 ], seekLength: [ 257, 2 / 3 ], seekForward: [ 313, 2 / 3 ],
    elapsed: [ 176, 1 / 3 ], remaining: [ 296, 2 / 3 ]
};
var deskDeckLocatorWidth = 76;
var deskDeckExtra = 0;

function deskFitDecks () {
    var deck = getComponent ('playerA');
    if (! deck || ! (deck.width > 0)) return;
    var extra = Math.max (0, deck.width - deskDeckWidth);
    if (extra == deskDeckExtra) return;
    deskDeckExtra = extra;
    var letters = [ 'A', 'B', 'C', 'D' ];
    for (var i = 0; i < letters.length; ++i) {
        var letter = letters[i];
        for (var part in deskDeckColumns) {
            var c = getComponent (part + letter);
            if (! c) continue;
            var column = deskDeckColumns[part];
            c.x = column[0] + Math.floor (extra * column[1]);
            if (column.length > 2) c.width = column[2] + extra;
        }
        // The hot cues share the row: each of the four in a row grows by a quarter.
        for (var n = 1; n <= 8; ++n) {
            var locator = getComponent ('locator' + n + '-' + letter);
            if (locator) locator.width = deskDeckLocatorWidth + Math.floor (extra / 4);
        }
    }
}

// The video plug-in's bar (above the decks while it shows) keeps its full height where the
// browser still gets deskBrowserMin below the desk. In a lower window its pictures shrink; where
// even then the browser would get less, the browser gives its room to the desk (a list too short
// for its rows shows none of them) until the window grows, the bar hides or the collection view
// takes the desk's place. Each size is a style's, margins included.
var deskBrowserMin = 100;
var deskVideoBarSizes = {
    full:    { videoBar: [ 0, 180 ], videoDeckA: [ 240, 172 ], videoDeckB: [ 240, 172 ], videoPlayer1: [ 0, 128 ],
               videoPlayer2: [ 0, 128 ], videoMasterPreview: [ 240, 135 ], videoMasterWindow: [ 320, 180 ] },
    compact: { videoBar: [ 0, 134 ], videoDeckA: [ 168, 134 ], videoDeckB: [ 168, 134 ], videoPlayer1: [ 0, 90 ],
               videoPlayer2: [ 0, 90 ], videoMasterPreview: [ 168, 98 ], videoMasterWindow: [ 238, 134 ] }
};
var deskVideoBarCompact = false;

function deskHeightOf (id) {
    var c = getComponent (id);
    return c && c.visible == true ? c.height : 0;
}

function deskSizeVideoBar (compact) {
    deskVideoBarCompact = compact;
    var sizes = deskVideoBarSizes[compact ? 'compact' : 'full'];
    for (var id in sizes) {
        var c = getComponent (id);
        if (! c) continue;
        if (sizes[id][0] > 0) c.width = sizes[id][0];
        c.height = sizes[id][1];
    }
}

function deskFitVideoBar () {
    var body = getComponent ('body');
    var browser = getComponent ('browserZone');
    if (! body || ! browser) return;
    var bar = getComponent ('videoBar');
    var barShown = bar && bar.visible == true;
    var desk = deskHeightOf ('toolbar') + deskHeightOf ('waveBand') + deskHeightOf ('hud') + deskHeightOf ('session')
             + deskHeightOf ('fxLine') + deskHeightOf ('videoBarSplitter');
    var room = body.height - desk;
    var compact = barShown && room - deskVideoBarSizes.full.videoBar[1] < deskBrowserMin;
    if (bar && compact != deskVideoBarCompact) deskSizeVideoBar (compact);
    if (barShown) room -= deskVideoBarSizes[compact ? 'compact' : 'full'].videoBar[1];
    browser.visible = ! barShown || room >= deskBrowserMin;
}

// The top band holds one scrolling waveform per deck that shows: two lanes, or four while decks
// C and D show on their lines.
function deskFitWaveforms () {
    var c = deskVisible ('sessionLeft') && deskVisible ('extendedLine') && deskVisible ('auxiliaryPlayerLineC');
    var d = deskVisible ('sessionRight') && deskVisible ('extendedLineC') && deskVisible ('auxiliaryPlayerLineD');
    var lanes = 2 + (c ? 1 : 0) + (d ? 1 : 0);
    var height = lanes == 2 ? '50%' : (lanes == 3 ? '33%' : '25%');
    var ids = [ 'waveLaneA', 'waveLaneB', 'waveLaneC', 'waveLaneD' ];
    var shown = [ true, true, c, d ];
    for (var i = 0; i < ids.length; ++i) {
        var lane = getComponent (ids[i]);
        if (! lane) continue;
        lane.visible = shown[i];
        lane.height = height;
    }
}

// true: line C, false: line D, each between its deck and its sampler.
function togglePlayerSampler (lineC) {
    var deck = lineC ? 'auxiliaryPlayerLineC' : 'auxiliaryPlayerLineD';
    var sampler = lineC ? 'samplerLineA' : 'samplerLineB';
    var deckShown = ! deskVisible (deck);
    deskShow (deck, deckShown);
    deskShow (sampler, ! deckShown);
    deskFitSession ();
}

// The lines of decks C and D (each showing the deck or its sampler).
// Both lines show or hide together (the second argument, the extended sampler line, this skin
// does not have).
function setDecksCDVisibility (shown, extendedSamplers) {
    deskShow ('extendedLine', shown == true);
    deskShow ('extendedLineC', shown == true);
    deskFitSession ();
}
function toggleDecksCD () {
    var shown = ! (deskVisible ('extendedLine') || deskVisible ('extendedLineC'));
    setDecksCDVisibility (shown, shown);
}

var deskLocatorsExtended = { ab: false, cd: false };
function toggleLocators (ab) {
    if (ab) deskLocatorsExtended.ab = ! deskLocatorsExtended.ab;
    else deskLocatorsExtended.cd = ! deskLocatorsExtended.cd;
}
function setLocatorsLayout (ab, cd, samplers) {
    deskLocatorsExtended.ab = ab == true;
    deskLocatorsExtended.cd = cd == true;
}

function toggleSaveButton (n, shown) { deskShow ('saveButton' + n, shown == 1); }
function changeSlipAState (n) { deskStates['slipA'] = n; }
function changeSlipBState (n) { deskStates['slipB'] = n; }
function changeSlipCState (n) { deskStates['slipC'] = n; }
function changeSlipDState (n) { deskStates['slipD'] = n; }
function setFxToDualMode () { deskShow ('fxSection2', true); }
function setFxToSingleMode () { deskShow ('fxSection2', false); }

function padId (s, p, part) { return 'S' + s + 'P' + p + part; }
function togglePadNameEdition (s, p, on) {
    deskShow (padId (s, p, '-PadEditor'), on == true);
    deskShow (padId (s, p, '-PadTitle'), on != true);
}
function togglePadBorder (s, p, on) {
    var c = getComponent (padId (s, p, '-PadZone'));
    if (c) c.active = on == 1;
}
function changeRollFqcyVisibility (s, p, shown) { deskShow (padId (s, p, '-RollFqcy'), shown == true); }
function changeRollWrapperFqcyVisibility (s, p, shown) { deskShow (padId (s, p, '-RollFqcy'), shown == true); }
function changeMuteVisibility (s, p, shown) { deskShow (padId (s, p, '-Mute'), shown == true); }
function updateMiniPlayButtonsVisibility () {}

// The beat-grid buttons of a deck stay shown while the grid is edited.
function deskGridButtons (letter, shown) { deskShow ('grid' + letter, ! deskCompact); }
function forceDisplayOfWaveformButtonsA (v) { deskGridButtons ('A', v == 1); }
function forceDisplayOfWaveformButtonsB (v) { deskGridButtons ('B', v == 1); }
function forceDisplayOfWaveformButtonsC (v) { deskGridButtons ('C', v == 1); }
function forceDisplayOfWaveformButtonsD (v) { deskGridButtons ('D', v == 1); }

// The recorder's aux input: its meter and gain, where the card has a free input pair.
function changeAuxControlVisibility (shown) {
    deskShow ('auxVumeter', shown == true);
    deskShow ('auxGain', shown == true);
}
)skin";

const char logoSvg[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <circle cx="32" cy="32" r="30" fill="#1fb5a8"/>
  <path d="M 14 42 L 42 14 L 50 22 L 22 50 Z" fill="#f2f4f6"/>
</svg>
)skin";

// The mixer's place in the desk: the mixer panel's widgets (registered by their element ids) laid
// out on the panel's 212 x 300, two channels by default, four when decks C and D show (the panel
// then widens to 316 x 340, which the desk's mixer column and its four-deck height hold). Each
// element's class holds its place in the two-channel layout; the scripts move what the
// four-channel layout moves.
const char mixerXml[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style>
      <mixerPanel xPositionning="center" yPositionning="top" width="212px" height="300px" border-radius="4"
                  background-color="ff1e2126" background-color-gradient="ff191b1f"/>
      <mixerLabel font-height="11" font-style="1" color="ffb8bcc4" text-align="center"/>
      <deckLetterA font-height="14" font-style="1" color="fff0c830" text-align="center"/>
      <deckLetterB font-height="14" font-style="1" color="fff05a46" text-align="center"/>
      <cueBlock background-color="ff24272d" border-radius="3"/>
      <mixerHidden visible="false"/>
      <mx_masterLabel x="76px" y="3px" width="60px" height="14px"/>
      <mx_masterVuMeter x="56px" y="19px" width="100px" height="12px"/>
      <mx_masterVolume x="91px" y="36px" width="29px" height="30px"/>
      <mx_cueBlock x="82px" y="100px" width="48px" height="92px"/>
      <mx_cueLabel x="0px" y="1px" width="48px" height="13px"/>
      <mx_cueVolume x="9px" y="14px" width="29px" height="30px"/>
      <mx_mixLabel x="0px" y="46px" width="48px" height="13px"/>
      <mx_cueMix x="9px" y="59px" width="29px" height="30px"/>
      <mx_gainKnobA x="4px" y="46px" width="29px" height="24px"/>
      <mx_trebleKnobA x="4px" y="82px" width="29px" height="24px"/>
      <mx_midKnobA x="4px" y="118px" width="29px" height="24px"/>
      <mx_bassKnobA x="4px" y="154px" width="29px" height="24px"/>
      <mx_filterKnobA x="4px" y="190px" width="29px" height="24px"/>
      <mx_cueSwitchA x="4px" y="218px" width="29px" height="16px"/>
      <mx_faderA x="54px" y="84px" width="20px" height="108px"/>
      <mx_meterAView x="76px" y="88px" width="12px" height="100px"/>
      <mx_letterA x="4px" y="238px" width="29px" height="18px"/>
      <mx_gainKnobB x="179px" y="46px" width="29px" height="24px"/>
      <mx_trebleKnobB x="179px" y="82px" width="29px" height="24px"/>
      <mx_midKnobB x="179px" y="118px" width="29px" height="24px"/>
      <mx_bassKnobB x="179px" y="154px" width="29px" height="24px"/>
      <mx_filterKnobB x="179px" y="190px" width="29px" height="24px"/>
      <mx_cueSwitchB x="179px" y="218px" width="29px" height="16px"/>
      <mx_faderB x="137px" y="84px" width="20px" height="108px"/>
      <mx_meterBView x="123px" y="88px" width="12px" height="100px"/>
      <mx_letterB x="179px" y="238px" width="29px" height="18px"/>
      <mx_letterC x="51px" y="284px" width="29px" height="16px"/>
      <mx_letterD x="132px" y="284px" width="29px" height="16px"/>
      <mx_gainKnobC x="35px" y="36px" width="29px" height="30px"/>
      <mx_trebleKnobC x="35px" y="66px" width="29px" height="30px"/>
      <mx_midKnobC x="35px" y="96px" width="29px" height="30px"/>
      <mx_bassKnobC x="35px" y="126px" width="29px" height="30px"/>
      <mx_filterKnobC x="35px" y="156px" width="29px" height="30px"/>
      <mx_cueSwitchC x="35px" y="188px" width="29px" height="16px"/>
      <mx_faderC x="39px" y="206px" width="20px" height="58px"/>
      <mx_meterCView x="59px" y="204px" width="6px" height="52px"/>
      <mx_gainKnobD x="116px" y="36px" width="29px" height="30px"/>
      <mx_trebleKnobD x="116px" y="66px" width="29px" height="30px"/>
      <mx_midKnobD x="116px" y="96px" width="29px" height="30px"/>
      <mx_bassKnobD x="116px" y="126px" width="29px" height="30px"/>
      <mx_filterKnobD x="116px" y="156px" width="29px" height="30px"/>
      <mx_cueSwitchD x="116px" y="188px" width="29px" height="16px"/>
      <mx_faderD x="120px" y="206px" width="20px" height="58px"/>
      <mx_meterDView x="140px" y="204px" width="6px" height="52px"/>
      <mx_crossfader x="46px" y="268px" width="120px" height="16px"/>
      <mx_inputModeA x="4px" y="262px" width="40px" height="18px"/>
      <mx_inputModeB x="168px" y="262px" width="40px" height="18px"/>
      <mx_gainLabelA x="4px" y="34px" width="46px" height="12px"/>
      <mx_trebleLabelA x="4px" y="70px" width="46px" height="12px"/>
      <mx_trebleKillA x="34px" y="86px" width="16px" height="16px"/>
      <mx_midLabelA x="4px" y="106px" width="46px" height="12px"/>
      <mx_midKillA x="34px" y="122px" width="16px" height="16px"/>
      <mx_bassLabelA x="4px" y="142px" width="46px" height="12px"/>
      <mx_bassKillA x="34px" y="158px" width="16px" height="16px"/>
      <mx_filterLabelA x="4px" y="178px" width="46px" height="12px"/>
      <mx_gainLabelB x="162px" y="34px" width="46px" height="12px"/>
      <mx_trebleLabelB x="162px" y="70px" width="46px" height="12px"/>
      <mx_trebleKillB x="161px" y="86px" width="16px" height="16px"/>
      <mx_midLabelB x="162px" y="106px" width="46px" height="12px"/>
      <mx_midKillB x="161px" y="122px" width="16px" height="16px"/>
      <mx_bassLabelB x="162px" y="142px" width="46px" height="12px"/>
      <mx_bassKillB x="161px" y="158px" width="16px" height="16px"/>
      <mx_filterLabelB x="162px" y="178px" width="46px" height="12px"/>
      <mx_masterClip x="158px" y="18px" width="32px" height="14px"/>
      <mx_label x="0px" y="0px" width="46px" height="12px"/>
      <mx_kill x="0px" y="0px" width="16px" height="16px"/>
      <clipLight border-radius="2" font-height="11" font-style="1" text-align="center" background-color="ff2e3239"
                 color="ffb8bcc4" background-color-active="ffe02020" color-active="ffffffff"/>
      <knobLabel font-height="11" color="ffb8bcc4" text-align="center"/>
      <killButton border-radius="2" font-height="11" font-style="1" text-align="center" background-color="ff2e3239"
                  color="ffb8bcc4" background-color-active="ffd04030" color-active="ffffffff"/>
    </style>
    <script source="mixer/mixer.js"/>
  </head>
  <body>
    <block id="mixerPanel" class="mixerPanel">
      <block id="masterLabel" class="mx_masterLabel mixerLabel">MASTER</block>
      <block class="mx_masterVuMeter" id="masterVuMeter"/>
      <button id="masterClip" class="mx_masterClip clipLight" controlAddressIn="fam(Mixer).MasterClip" tooltip="Master clip">CLIP</button>
      <block class="mx_masterVolume" id="masterVolume"/>
      <block id="cueBlock" class="mx_cueBlock cueBlock">
        <block class="mx_cueLabel mixerLabel">CUE</block>
        <block class="mx_cueVolume" id="cueVolume"/>
        <block class="mx_mixLabel mixerLabel">MIX</block>
        <block class="mx_cueMix" id="cueMix"/>
      </block>

      <block class="mx_gainKnobA" id="gainKnobA"/>
      <block class="mx_trebleKnobA" id="trebleKnobA"/>
      <block class="mx_midKnobA" id="midKnobA"/>
      <block class="mx_bassKnobA" id="bassKnobA"/>
      <block class="mx_filterKnobA" id="filterKnobA"/>
      <block class="mx_cueSwitchA" id="cueSwitchA"/>
      <block class="mx_faderA" id="faderA"/>
      <block class="mx_meterAView" id="meterAView"/>
      <block id="letterA" class="mx_letterA deckLetterA">A</block>
      <block id="gainLabelA" class="mx_gainLabelA knobLabel">GAIN</block>
      <block id="trebleLabelA" class="mx_trebleLabelA knobLabel">HIGH</block>
      <button id="trebleKillA" class="mx_trebleKillA killButton" controlAddress="fam(Mixer).TrebleKillA" tooltip="Treble Kill A">K</button>
      <block id="midLabelA" class="mx_midLabelA knobLabel">MID</block>
      <button id="midKillA" class="mx_midKillA killButton" controlAddress="fam(Mixer).MidKillA" tooltip="Mid Kill A">K</button>
      <block id="bassLabelA" class="mx_bassLabelA knobLabel">LOW</block>
      <button id="bassKillA" class="mx_bassKillA killButton" controlAddress="fam(Mixer).BassKillA" tooltip="Bass Kill A">K</button>
      <block id="filterLabelA" class="mx_filterLabelA knobLabel">FILTER</block>

      <block class="mx_gainKnobB" id="gainKnobB"/>
      <block class="mx_trebleKnobB" id="trebleKnobB"/>
      <block class="mx_midKnobB" id="midKnobB"/>
      <block class="mx_bassKnobB" id="bassKnobB"/>
      <block class="mx_filterKnobB" id="filterKnobB"/>
      <block class="mx_cueSwitchB" id="cueSwitchB"/>
      <block class="mx_faderB" id="faderB"/>
      <block class="mx_meterBView" id="meterBView"/>
      <block id="letterB" class="mx_letterB deckLetterB">B</block>
      <block id="gainLabelB" class="mx_gainLabelB knobLabel">GAIN</block>
      <block id="trebleLabelB" class="mx_trebleLabelB knobLabel">HIGH</block>
      <button id="trebleKillB" class="mx_trebleKillB killButton" controlAddress="fam(Mixer).TrebleKillB" tooltip="Treble Kill B">K</button>
      <block id="midLabelB" class="mx_midLabelB knobLabel">MID</block>
      <button id="midKillB" class="mx_midKillB killButton" controlAddress="fam(Mixer).MidKillB" tooltip="Mid Kill B">K</button>
      <block id="bassLabelB" class="mx_bassLabelB knobLabel">LOW</block>
      <button id="bassKillB" class="mx_bassKillB killButton" controlAddress="fam(Mixer).BassKillB" tooltip="Bass Kill B">K</button>
      <block id="filterLabelB" class="mx_filterLabelB knobLabel">FILTER</block>

      <block id="gainKnobC" class="mx_gainKnobC mixerHidden"/>
      <block id="trebleKnobC" class="mx_trebleKnobC mixerHidden"/>
      <block id="midKnobC" class="mx_midKnobC mixerHidden"/>
      <block id="bassKnobC" class="mx_bassKnobC mixerHidden"/>
      <block id="filterKnobC" class="mx_filterKnobC mixerHidden"/>
      <block id="cueSwitchC" class="mx_cueSwitchC mixerHidden"/>
      <block id="faderC" class="mx_faderC mixerHidden"/>
      <block id="meterCView" class="mx_meterCView mixerHidden"/>
      <block id="letterC" class="mx_letterC deckLetterA mixerHidden">C</block>
      <block id="gainLabelC" class="mx_label knobLabel mixerHidden">GAIN</block>
      <block id="trebleLabelC" class="mx_label knobLabel mixerHidden">HIGH</block>
      <block id="midLabelC" class="mx_label knobLabel mixerHidden">MID</block>
      <block id="bassLabelC" class="mx_label knobLabel mixerHidden">LOW</block>
      <block id="filterLabelC" class="mx_label knobLabel mixerHidden">FILTER</block>
      <button id="trebleKillC" class="mx_kill killButton mixerHidden" controlAddress="fam(Mixer).TrebleKillC" tooltip="Treble Kill C">K</button>
      <button id="midKillC" class="mx_kill killButton mixerHidden" controlAddress="fam(Mixer).MidKillC" tooltip="Mid Kill C">K</button>
      <button id="bassKillC" class="mx_kill killButton mixerHidden" controlAddress="fam(Mixer).BassKillC" tooltip="Bass Kill C">K</button>

      <block id="gainKnobD" class="mx_gainKnobD mixerHidden"/>
      <block id="trebleKnobD" class="mx_trebleKnobD mixerHidden"/>
      <block id="midKnobD" class="mx_midKnobD mixerHidden"/>
      <block id="bassKnobD" class="mx_bassKnobD mixerHidden"/>
      <block id="filterKnobD" class="mx_filterKnobD mixerHidden"/>
      <block id="cueSwitchD" class="mx_cueSwitchD mixerHidden"/>
      <block id="faderD" class="mx_faderD mixerHidden"/>
      <block id="meterDView" class="mx_meterDView mixerHidden"/>
      <block id="letterD" class="mx_letterD deckLetterB mixerHidden">D</block>
      <block id="gainLabelD" class="mx_label knobLabel mixerHidden">GAIN</block>
      <block id="trebleLabelD" class="mx_label knobLabel mixerHidden">HIGH</block>
      <block id="midLabelD" class="mx_label knobLabel mixerHidden">MID</block>
      <block id="bassLabelD" class="mx_label knobLabel mixerHidden">LOW</block>
      <block id="filterLabelD" class="mx_label knobLabel mixerHidden">FILTER</block>
      <button id="trebleKillD" class="mx_kill killButton mixerHidden" controlAddress="fam(Mixer).TrebleKillD" tooltip="Treble Kill D">K</button>
      <button id="midKillD" class="mx_kill killButton mixerHidden" controlAddress="fam(Mixer).MidKillD" tooltip="Mid Kill D">K</button>
      <button id="bassKillD" class="mx_kill killButton mixerHidden" controlAddress="fam(Mixer).BassKillD" tooltip="Bass Kill D">K</button>

      <block class="mx_crossfader" id="crossfader"/>
      <block id="inputModeSelectorAComponent" class="mx_inputModeA"/>
      <block id="inputModeSelectorBComponent" class="mx_inputModeB"/>
      <block id="mixerLine" class="mixerHidden"/>
    </block>
  </body>
</application>
)skin";

// The mixer's scripts, which the mixer panel runs by name.
const char mixerJs[] = R"skin(
var mixerTwoChannels = {
    gainKnob: [ 46, 24 ], trebleKnob: [ 82, 24 ], midKnob: [ 118, 24 ], bassKnob: [ 154, 24 ], filterKnob: [ 190, 24 ],
    cueSwitch: [ 218, 16 ], fader: [ 84, 108 ]
};
// Four channels in the widened panel: each knob under its label, the faders below the knobs.
var mixerFourChannels = {
    gainKnob: [ 54, 24 ], trebleKnob: [ 90, 24 ], midKnob: [ 126, 24 ], bassKnob: [ 162, 24 ], filterKnob: [ 198, 24 ],
    cueSwitch: [ 226, 16 ], fader: [ 246, 54 ]
};
// Four channels above a video plug-in's band (below), the deck letters under the faders.
var mixerFourChannelsAboveBand = {
    gainKnob: [ 36, 27 ], trebleKnob: [ 63, 27 ], midKnob: [ 90, 27 ], bassKnob: [ 117, 27 ], filterKnob: [ 144, 27 ],
    cueSwitch: [ 172, 16 ], fader: [ 190, 48 ]
};
// Each channel's columns in a layout: its knobs, its fader, its meter (x and width), its knob
// labels and its kills; the panel's size, how far the master section and the crossfader move
// right of their two-channel place, the crossfader's row and the deck letters' row. Without labels a layout hides
// the labels and the kills, without a meter the channel meters.
var mixerLayouts = {
    two: { panel: [ 212, 300 ], shift: 0, crossfader: 268, letters: [ 238, 18 ], labels: true,
           A: { knob: 4, fader: 54, meter: [ 76, 12 ], label: 4, kill: 34 },
           B: { knob: 179, fader: 137, meter: [ 123, 12 ], label: 162, kill: 161 } },
    four: { panel: [ 316, 340 ], shift: 52, crossfader: 308, letters: [ 324, 16 ], labels: true,
            A: { knob: 4, fader: 8, meter: [ 30, 6 ], label: 4, kill: 34 },
            C: { knob: 54, fader: 58, meter: [ 80, 6 ], label: 54, kill: 84 },
            D: { knob: 233, fader: 238, meter: [ 230, 6 ], label: 216, kill: 216 },
            B: { knob: 283, fader: 288, meter: [ 280, 6 ], label: 266, kill: 266 } },
    fourAboveBand: { panel: [ 212, 300 ], shift: 0, crossfader: 268, letters: [ 240, 16 ], labels: false,
                     A: { knob: 4, fader: 8 }, C: { knob: 51, fader: 55 }, D: { knob: 132, fader: 136 }, B: { knob: 179, fader: 183 } }
};
// The master section, the cue block and the crossfader: their x with two channels.
var mixerCentre = { masterLabel: 76, masterVuMeter: 56, masterClip: 158, masterVolume: 91, cueBlock: 82, crossfader: 46 };
var mixerKnobLabels = [ 'gain', 'treble', 'mid', 'bass', 'filter' ];
var mixerKills = [ 'treble', 'mid', 'bass' ];
var mixerCuesShown = true;

function mixerShow (id, shown) {
    var c = getComponent (id);
    if (c) c.visible = shown;
}

function mixerPlace (id, x, y, height, width) {
    var c = getComponent (id);
    if (! c) return;
    c.x = x;
    c.y = y;
    c.height = height;
    if (width !== undefined) c.width = width;
}

// 0 and 2: channels A and B; 1 and 3: all four (2 and 3: an external mixer, which the panel
// handles itself).
function setMixerLayout (layout) {
    mixerLayout = layout;
    mixerExternal = (layout & 2) != 0;
    var four = (layout & 1) != 0;
    var rows = ! four ? mixerTwoChannels : mixerBandShown ? mixerFourChannelsAboveBand : mixerFourChannels;
    var place = ! four ? mixerLayouts.two : mixerBandShown ? mixerLayouts.fourAboveBand : mixerLayouts.four;
    var panel = getComponent ('mixerPanel');
    if (panel) {
        panel.width = place.panel[0];
        panel.height = place.panel[1];
    }
    for (var centre in mixerCentre) {
        var c = getComponent (centre);
        if (c) c.x = mixerCentre[centre] + place.shift;
    }
    var crossfader = getComponent ('crossfader');
    if (crossfader) crossfader.y = place.crossfader;
    for (var letter in mixerLayouts.four) {
        if (letter.length != 1) continue;
        var column = place[letter];
        var shown = column !== undefined;
        for (var part in rows) {
            var id = part + letter;
            mixerShow (id, shown && (part != 'cueSwitch' || mixerCuesShown));
            if (shown)
                mixerPlace (id, part == 'fader' ? column.fader : column.knob, rows[part][0], rows[part][1]);
        }
        var metered = shown && column.meter !== undefined;
        mixerShow ('meter' + letter + 'View', metered);
        if (metered)
            mixerPlace ('meter' + letter + 'View', column.meter[0], rows.fader[0] + 4, rows.fader[1] - 8, column.meter[1]);
        // Each knob's label just above it, a kill beside each equaliser knob.
        var labelled = shown && place.labels;
        for (var i = 0; i < mixerKnobLabels.length; ++i) {
            var band = mixerKnobLabels[i];
            mixerShow (band + 'Label' + letter, labelled);
            if (labelled)
                mixerPlace (band + 'Label' + letter, column.label, rows[band + 'Knob'][0] - 12, 12, 46);
        }
        for (var k = 0; k < mixerKills.length; ++k) {
            var kill = mixerKills[k] + 'Kill' + letter;
            mixerShow (kill, labelled);
            if (labelled)
                mixerPlace (kill, column.kill, rows[mixerKills[k] + 'Knob'][0] + 4, 16, 16);
        }
        // The strip's deck letter, in its deck's hue: beside the knobs with two channels, under
        // the faders with four.
        mixerShow ('letter' + letter, shown);
        if (shown)
            mixerPlace ('letter' + letter, column.knob, place.letters[0], place.letters[1]);
    }
    // The input selectors: beside the crossfader (under the shorter faders of four channels),
    // or above the band while it shows (beside the deck letters with two channels, one above
    // the other in the middle column with four).
    var inputs = ! mixerBandShown ? (four ? [ [ 4, 304 ], [ 272, 304 ] ] : [ [ 4, 262 ], [ 168, 262 ] ])
               : four ? [ [ 86, 212 ], [ 86, 234 ] ] : [ [ 36, 238 ], [ 136, 238 ] ];
    mixerPlace ('inputModeSelectorAComponent', inputs[0][0], inputs[0][1], 18);
    mixerPlace ('inputModeSelectorBComponent', inputs[1][0], inputs[1][1], 18);
}

// A video plug-in's band (with an external mixer) takes the crossfader's row and the panel's
// bottom 42 px while it shows; its script tells, and the panel lays itself out above it.
var mixerLayout = 0;
var mixerBandShown = false;
function mixerMakeRoomForBand (bandShown) {
    if (mixerBandShown == (bandShown == true))
        return;
    mixerBandShown = bandShown == true;
    setMixerLayout (mixerLayout);
}

function setMixerCuesVisibility (shown) {
    mixerCuesShown = shown;
    var four = getComponent ('gainKnobC') && getComponent ('gainKnobC').visible;
    mixerShow ('cueSwitchA', shown);
    mixerShow ('cueSwitchB', shown);
    mixerShow ('cueSwitchC', shown && four);
    mixerShow ('cueSwitchD', shown && four);
}

// Decks C and D show on lines of their own in the desk's skin (each line holds the deck or a
// sampler), else as blocks of their own.
function mixerLineShowsDeck (line, deck) {
    var l = getComponent (line), d = getComponent (deck);
    return l && d ? l.visible == true && d.visible == true : false;
}

function areDecksCDVisible () {
    if (getComponent ('extendedLine'))
        return mixerLineShowsDeck ('extendedLine', 'auxiliaryPlayerLineC') || mixerLineShowsDeck ('extendedLineC', 'auxiliaryPlayerLineD');
    var p = getComponent ('playerC');
    return p ? p.visible : false;
}

// The mixer shows a strip per deck: four while decks C and D show, keeping the external-mixer
// half of the layout the panel chose last.
var mixerExternal = false;
function mixerFollowDecks () {
    setMixerLayout ((mixerExternal ? 2 : 0) + (areDecksCDVisible () ? 1 : 0));
}

// No video plug-in lays out the built-in skin's mixer.
function correctPluginMixerLayout () {}

function disableCrossFaders (disabled) {
    var c = getComponent ('crossfader');
    if (c) c.enabled = ! disabled;
}
)skin";

const unsigned char logoPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x18, 0x08, 0x06, 0x00, 0x00, 0x00, 0xe0, 0x77, 0x3d,
    0xf8, 0x00, 0x00, 0x00, 0xd7, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xb5, 0x96, 0xcd, 0x0d, 0xc3,
    0x20, 0x0c, 0x46, 0xd9, 0xa4, 0x27, 0xa6, 0x60, 0x20, 0xa6, 0x60, 0x8a, 0x2c, 0x51, 0x06, 0xe8,
    0x5a, 0x1c, 0xaa, 0xaa, 0x57, 0x62, 0x90, 0x8d, 0x48, 0x30, 0x08, 0x11, 0x73, 0x78, 0x17, 0x84,
    0xde, 0x27, 0x11, 0xff, 0x44, 0xbd, 0x3e, 0x6f, 0x35, 0x81, 0x01, 0x2c, 0xe0, 0x10, 0x8b, 0x67,
    0xec, 0xfd, 0xef, 0xef, 0x5f, 0x18, 0x49, 0x35, 0x70, 0x00, 0x01, 0x88, 0x1d, 0x02, 0xde, 0xd1,
    0x9c, 0x7c, 0x14, 0xe0, 0x06, 0xd2, 0x1e, 0xee, 0x2e, 0xef, 0x05, 0xf8, 0x05, 0x79, 0x04, 0x59,
    0xc2, 0xd7, 0xf2, 0xe4, 0x93, 0x94, 0x5f, 0x42, 0xc8, 0xf9, 0xf4, 0x59, 0xee, 0xf2, 0x0c, 0xba,
    0x2e, 0x01, 0x5a, 0x50, 0x4e, 0xe8, 0x3a, 0xe0, 0x10, 0x96, 0x47, 0x74, 0x96, 0x80, 0x20, 0x2c,
    0xa7, 0x12, 0x56, 0xd4, 0x44, 0xd2, 0x72, 0xc2, 0x28, 0xec, 0xca, 0x1d, 0xf2, 0x84, 0x9d, 0xae,
    0x9e, 0x05, 0x79, 0xae, 0xa6, 0xa9, 0x80, 0x45, 0x79, 0x09, 0xb0, 0x9b, 0xe4, 0xe5, 0x89, 0xcc,
    0x26, 0x79, 0xf9, 0xc8, 0x6c, 0x99, 0x0a, 0xc8, 0x43, 0xb7, 0xd1, 0x04, 0xe4, 0x4d, 0xa3, 0x69,
    0x61, 0x79, 0x33, 0x2a, 0x14, 0xce, 0x73, 0x29, 0x79, 0x33, 0xec, 0x68, 0x86, 0x7b, 0x01, 0xb9,
    0xaf, 0x57, 0x00, 0xb7, 0xe6, 0xbc, 0x94, 0x3c, 0x07, 0x70, 0x6b, 0x6e, 0x75, 0x65, 0x72, 0xeb,
    0x97, 0x93, 0x3f, 0x5a, 0xfa, 0xc3, 0x00, 0xa9, 0xdf, 0x96, 0x9a, 0x13, 0x18, 0x1c, 0x91, 0xe4,
    0xba, 0x1b, 0xfa, 0x30, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// A 4 x 4 key of #2e3239, stretched over the button.
const unsigned char keyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xd0, 0x33, 0xb2, 0xfc,
    0x8f, 0x8c, 0x19, 0x48, 0x17, 0x00, 0x00, 0x4f, 0xa1, 0x19, 0x81, 0x0a, 0xff, 0x5a, 0x42, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// A 4 x 4 key of #4a505c, stretched over the button.
const unsigned char keyOverPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf0, 0x0a, 0x88, 0xf9,
    0x8f, 0x8c, 0x19, 0x48, 0x17, 0x00, 0x00, 0x17, 0xc8, 0x1f, 0x51, 0xbb, 0x09, 0x81, 0x81, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// A 4 x 4 key of #f0c830, stretched over the button.
const unsigned char litYellowPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0x70, 0xc2, 0xe0,
    0x3f, 0x32, 0x66, 0x20, 0x5d, 0x00, 0x00, 0x2e, 0xd6, 0x2e, 0x71, 0x3f, 0xc8, 0x42, 0x27, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// A 4 x 4 key of #f7da6a, stretched over the button.
const unsigned char litYellowOverPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0x7e, 0x2b, 0xeb,
    0x3f, 0x32, 0x66, 0x20, 0x5d, 0x00, 0x00, 0xde, 0x9e, 0x33, 0xa1, 0x2d, 0x9d, 0x32, 0x1f, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// A 4 x 4 key of #f04630, stretched over the button.
const unsigned char litRedPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xe0, 0x66, 0xf0,
    0x1f, 0x19, 0x33, 0x90, 0x2e, 0x00, 0x00, 0x16, 0x77, 0x26, 0x51, 0x19, 0xbc, 0x5a, 0x20, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// A 4 x 4 key of #f46c5a, stretched over the button.
const unsigned char litRedOverPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0x92, 0x13, 0xf5,
    0x1f, 0x19, 0x33, 0x90, 0x2e, 0x00, 0x00, 0xc9, 0x37, 0x2b, 0x91, 0x0d, 0xa2, 0x0d, 0xbd, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

struct Entry
{
    const char* name;
    const void* data;
    std::size_t size;
};

const Entry entries[] = {
    { "application.xml", applicationXml, sizeof (applicationXml) - 1 },
    { "css\\main.css", mainCss, sizeof (mainCss) - 1 },
    { "images\\logo.png", logoPng, sizeof (logoPng) },
    { "images\\key.png", keyPng, sizeof (keyPng) },
    { "images\\keyOver.png", keyOverPng, sizeof (keyOverPng) },
    { "images\\litYellow.png", litYellowPng, sizeof (litYellowPng) },
    { "images\\litYellowOver.png", litYellowOverPng, sizeof (litYellowOverPng) },
    { "images\\litRed.png", litRedPng, sizeof (litRedPng) },
    { "images\\litRedOver.png", litRedOverPng, sizeof (litRedOverPng) },
    { "mixer\\mixer.xml", mixerXml, sizeof (mixerXml) - 1 },
    { "mixer\\mixer.js", mixerJs, sizeof (mixerJs) - 1 },
    { "decks\\deck.xml", deckXml, sizeof (deckXml) - 1 },
    { "fx\\fx.xml", fxXml, sizeof (fxXml) - 1 },
    { "samplers\\sampler.xml", samplerXml, sizeof (samplerXml) - 1 },
    { "samplers\\pad.xml", padXml, sizeof (padXml) - 1 },
    { "desk.js", deskJs, sizeof (deskJs) - 1 },
    { "logo.svg", logoSvg, sizeof (logoSvg) - 1 },
};

} // namespace

SkinResource findSkinResource (const juce::String& name)
{
    for (const auto& entry : entries)
        if (name == entry.name)
            return { entry.data, entry.size };

    if (const auto image = name.fromFirstOccurrenceOf ("images\\mixer\\", false, false);
        name.startsWith ("images\\mixer\\") && image.endsWith (".png"))
        for (int i = 0; i < velqa::numMixerSkinImages; ++i)
            if (image.dropLastCharacters (4) == velqa::mixerSkinImageData[i].name)
                return { velqa::mixerSkinImageData[i].data, velqa::mixerSkinImageData[i].size };

    return {};
}

} // namespace brelvox
