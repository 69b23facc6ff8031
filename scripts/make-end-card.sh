#!/bin/sh
# Draws the closing picture of the upload videos, src/transcode/images/EndCard.png (1920 x 1080),
# with ffmpeg's drawtext filter and the DejaVu fonts.
set -e
out="$(dirname "$0")/../src/transcode/images/EndCard.png"
bold=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
plain=$(fc-match -f '%{file}' 'DejaVu Sans')
ffmpeg -v error -y -f lavfi \
  -i "gradients=s=1920x1080:c0=0x1a1030:c1=0x05050a:x0=0:y0=0:x1=1920:y1=1080:d=1" -frames:v 1 \
  -vf "drawtext=fontfile=$bold:text=Zindo:fontsize=220:fontcolor=white:x=(w-text_w)/2:y=(h-text_h)/2-80,drawtext=fontfile=$plain:text='Mixed live with Zindo':fontsize=64:fontcolor=0xc8b8ff:x=(w-text_w)/2:y=(h-text_h)/2+140,format=rgb24" \
  -compression_level 100 "$out"
