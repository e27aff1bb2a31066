#!/bin/sh
# Levels one audio file with Torvo-One's LV2 in ffmpeg's lv2 filter (Debian packages:
# ffmpeg, and Torvo-One's LV2 bundle where LV2 hosts look, or LV2_PATH naming its folder).
#
#   level-file.sh INPUT OUTPUT [PRESET] [CONTROLS]
#
# PRESET is a factory preset: Interview, Narration, Voice-over or Gentle. CONTROLS are
# port symbols and values in ffmpeg's form, e.g. 'makeup_gain=6|floor=-20'; after a
# preset they override its values. A mono file goes through the mono plug-in and stays
# mono; a stereo one through the stereo plug-in. A .wav output is 32-bit float; any
# other is ffmpeg's default for its extension (.flac, .mp3, .opus ...).
set -eu

usage="usage: $0 INPUT OUTPUT [Interview|Narration|Voice-over|Gentle] [SYMBOL=VALUE|...]"
[ $# -ge 2 ] && [ $# -le 4 ] || { echo "$usage" >&2; exit 2; }
input=$1
output=$2

# The factory presets' ten values by port symbol; choices by index (comp_ratio 0 Soft,
# 1 Hard, 2 Limiter; comp_attack and comp_release 0 Fast, 1 Slow; trim 0 Off, 1 Auto),
# floor -20 is Auto.
case ${3:-} in
  "") preset= ;;
  Interview) preset='input_gain=0|low_gain=12|low_threshold=-30|comp_threshold=-24|comp_ratio=1|comp_attack=0|comp_release=1|makeup_gain=0|floor=-20|trim=1' ;;
  Narration) preset='input_gain=0|low_gain=18|low_threshold=-25.5|comp_threshold=-23.5|comp_ratio=1|comp_attack=1|comp_release=1|makeup_gain=1.5|floor=-20|trim=1' ;;
  Voice-over) preset='input_gain=0|low_gain=18|low_threshold=-18|comp_threshold=-18|comp_ratio=2|comp_attack=1|comp_release=1|makeup_gain=-3|floor=-20|trim=1' ;;
  Gentle) preset='input_gain=0|low_gain=6|low_threshold=-30|comp_threshold=-18|comp_ratio=0|comp_attack=1|comp_release=1|makeup_gain=0|floor=-20|trim=1' ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
# ffmpeg sets the controls in order, so the last value given for a symbol holds.
controls=$preset${4:+${preset:+|}$4}

# The URI's ':' is escaped twice, once for the filter's options and once for the filter
# graph; '#mono' needs only the shell's quotes.
uri='https\\://brindleplugins.com/plugins/torvo-one'
# ffmpeg 5.1's lv2 filter leaves a mono plug-in's output without a channel layout, which
# an MP3 encoder refuses as a change of layout: channelmap names it mono.
channels=$(ffprobe -v error -select_streams a:0 -show_entries stream=channels -of csv=p=0 "$input")
case $channels in
  1) uri="$uri#mono" after=,channelmap=channel_layout=mono ;;
  2) after= ;;
  *) echo "$0: $input has '$channels' channels; Torvo-One takes mono or stereo" >&2; exit 2 ;;
esac

case $output in
  *.wav) set -- -c:a pcm_f32le ;;
  *) set -- ;;
esac
# At warning level ffmpeg names a control symbol it does not know, which it then leaves out.
exec ffmpeg -nostdin -hide_banner -loglevel warning -y -i "$input" -af "lv2=p=$uri${controls:+:c=$controls}$after" "$@" "$output"
