#include "program/SkinResources.h"

// The built-in skin: a layout with its style sheet, a bitmap and a vector logo. The text files are
// kept here as they are served; the bitmap is a 24 x 24 RGBA PNG of the logo disc.

namespace brelvox
{

namespace
{

const char applicationXml[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style source="css/main.css"/>
  </head>
  <body class="body">
    <block id="toolbar" class="toolbar">
      <block class="logo"/>
      <block class="title">Zindo</block>
      <block id="digitalClock" class="clock"/>
    </block>
    <block id="hud" class="hud"/>
    <block class="desk">
      <block id="playerA" class="deck"/>
      <block id="mixer" class="mixer"/>
      <block id="playerB" class="deck"/>
      <block id="playerC" class="deck hidden"/>
      <block id="playerD" class="deck hidden"/>
    </block>
    <block id="fxLine" class="fxLine"/>
    <block id="session" class="session">
      <block id="sampler1" class="sampler"/>
      <block id="sampler2" class="sampler"/>
      <block id="nodeDock" class="nodeDock"/>
    </block>
    <block id="centerCollectionZone" class="browser"/>
  </body>
</application>
)skin";

// A style sheet document: its rules are the children of head/style.
const char mainCss[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style>
      <body width="1280px" height="720px" background-color="ff16181c" color="ffe6e8eb"/>

      <toolbar yPositionning="top" width="100%" height="40px" background-color="ff23262c"
               border-bottom="1" border-type="0" border-color="ff0d0e10"/>
      <logo xPositionning="left" width="24px" height="24px" margin="8" background-image="images/logo.png"/>
      <title xPositionning="left" width="auto" height="100%" padding-left="4" font-height="18" font-style="1"/>

      <clock xPositionning="right" width="90px" height="100%" padding-right="8" font-height="16"/>
      <hud yPositionning="top" width="100%" height="24px" background-color="ff1a1c20"/>
      <hidden visible="false"/>

      <desk yPositionning="top" width="100%" height="45%"/>
      <deck xPositionning="left" width="40%" height="100%" margin="4" border-radius="4"
            background-color="ff1e2126" background-color-gradient="ff191b1f"/>
      <mixer xPositionning="left" width="auto" height="100%" margin="4" background-color="ff1a1c20"/>

      <fxLine yPositionning="top" width="100%" height="32px" background-color="ff1e2126"/>
      <session yPositionning="top" width="100%" height="64px"/>
      <sampler xPositionning="left" width="30%" height="100%" margin="4" background-color="ff1a1c20"/>
      <nodeDock xPositionning="left" width="auto" height="100%" margin="4"/>

      <browser yPositionning="top" width="100%" height="auto" background-color="ff121316"
               background-drawable="logo.svg" background-align="center center"/>
    </style>
  </head>
</application>
)skin";

const char logoSvg[] = R"skin(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <circle cx="32" cy="32" r="30" fill="#1fb5a8"/>
  <path d="M 14 42 L 42 14 L 50 22 L 22 50 Z" fill="#f2f4f6"/>
</svg>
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
    { "logo.svg", logoSvg, sizeof (logoSvg) - 1 },
};

} // namespace

SkinResource findSkinResource (const juce::String& name)
{
    for (const auto& entry : entries)
        if (name == entry.name)
            return { entry.data, entry.size };

    return {};
}

} // namespace brelvox
