#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The control artwork, drawn from nothing but code so that it can be redrawn at will.
// The skins depend on the sizes and on where the parts lie; the looks are free. Each is
// drawn at a scale: 1 for the images the editor shows at its own size, 2 for screens of
// more pixels, the same drawing in an image twice as wide and high.

// A blank image of the given size in units, for drawing in units at the scale.
juce::Image blankArtwork (int width, int height, int scale);
// Maps the units of the 1x image onto the pixels of one drawn at the scale.
void drawInUnits (juce::Graphics&, int scale);

// A 128 x 128 knob face: dark LED ring around a glossy dome. The 28 segments sit at
// 5, 15, ..., 135 degrees either side of straight up (negative: left of the top);
// isLit picks the lit ones by that angle. Lit segments show the pure hue.
juce::Image drawKnobFace (float hue, const std::function<bool (int angleDegrees)>& isLit, int scale);

// The 14 x 35 fader cap; its centre line (rows 17 and 18) marks the value.
juce::Image drawFaderCap (int scale);

// The 50 x 150 switch strip: three 50 x 50 frames with the ball at the bottom, middle, top.
juce::Image drawToggleStrip (int scale);
