#!/bin/sh
# Levels one audio file with Torvo-One's LV2 in GStreamer (Debian packages:
# gstreamer1.0-tools, gstreamer1.0-plugins-base, -good and -bad, whose lv2 plugin makes
# an element of every LV2 plug-in it finds where LV2 hosts look, or in LV2_PATH).
#
#   level-file.sh mono|stereo INPUT OUTPUT.wav [PROPERTY=VALUE ...]
#
# The elements are named after the URIs, as gst-inspect-1.0 lists them:
# brindleplugins-com-plugins-torvo-one (stereo) and
# brindleplugins-com-plugins-torvo-one-mono. Properties are the port symbols with '-'
# for '_', e.g. makeup-gain=6 comp-ratio=Hard floor=Auto trim=Auto. GStreamer makes the enabled
# port a boolean that starts false, which bypasses the plug-in: the pipeline sets it
# true. It makes a port with named values an enumeration of those values alone, so
# floor is Off or Auto here, not a level in dB. The output is a 32-bit float WAV.
set -eu

usage="usage: $0 mono|stereo INPUT OUTPUT.wav [PROPERTY=VALUE ...]"
[ $# -ge 3 ] || { echo "$usage" >&2; exit 2; }
case $1 in
  mono) element=brindleplugins-com-plugins-torvo-one-mono ;;
  stereo) element=brindleplugins-com-plugins-torvo-one ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
input=$2
output=$3
shift 3

exec gst-launch-1.0 -q filesrc location="$input" ! decodebin ! audioconvert ! \
  "$element" enabled=true "$@" ! audioconvert ! audio/x-raw,format=F32LE ! wavenc ! filesink location="$output"
