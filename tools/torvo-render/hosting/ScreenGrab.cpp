/*
 * Copies a rectangle of the X root window into a JUCE image over a display connection of its own,
 * opened and closed within the call. Each X pixel is split into red, green and blue by the image's
 * own masks, so the code does not depend on one pixel layout.
 */
#include "hosting/ScreenGrab.h"

#include "ToolError.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace
{
struct DisplayCloser { void operator() (Display* d) const { XCloseDisplay (d); } };
struct ImageDestroyer { void operator() (XImage* i) const { XDestroyImage (i); } };

// Maps one colour channel, given by its mask in the X pixel, to 0..255.
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    // Without this an empty mask would keep the loop below searching for a set bit forever.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const auto max = mask >> shift;
    // For a mask of 0xF800 the shift is 11 and max is 31, so a field of 16 becomes 16 * 255 / 31 =
    // 131.
    return (juce::uint8) (((pixel & mask) >> shift) * 255 / max);
}
} // namespace

juce::Image grabScreenArea (juce::Rectangle<int> area)
{
    std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
    if (display == nullptr)
        throw ToolError (ExitCode::failed, "cannot open the X display to take the editor picture");

    const auto root = DefaultRootWindow (display.get());
    std::unique_ptr<XImage, ImageDestroyer> pixels (XGetImage (display.get(), root, area.getX(), area.getY(),
                                                               (unsigned int) area.getWidth(), (unsigned int) area.getHeight(),
                                                               AllPlanes, ZPixmap));
    if (pixels == nullptr)
        throw ToolError (ExitCode::failed, "cannot read the editor's pixels from the X display");

    // Left uncleared, as the loops below write every pixel.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto p = XGetPixel (pixels.get(), x, y);
            image.setPixelAt (x, y, juce::Colour (channel (p, pixels->red_mask), channel (p, pixels->green_mask),
                                                  channel (p, pixels->blue_mask)));
        }
    return image;
}
