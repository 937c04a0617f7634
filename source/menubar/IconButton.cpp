/*
 * Paints the menu bar's buttons. paintButton picks the text style when a label is set and the icon
 * style otherwise. The icon style draws the supplied drawable if there is one, and else the
 * built-in undo or redo arrow or gear chosen by builtInIcon. The public fields for icon size and
 * hover background are read only at paint time, so a caller that changes them must repaint, as
 * setText and setIcon do. Colours are multiplied by enabledFactor so a disabled button fades as a
 * whole.
 */
#include "menubar/IconButton.h"

#include "ui/Fonts.h"
#include "ui/Geometry.h"
#include "ui/Palette.h"

#include <cmath>

namespace
{
constexpr float kDisabledOpacity = 0.35f;
const juce::Colour kLabelColour { 0xffdce6f0 };

// A press draws a stronger white wash than hover alone: alpha 60 of 255 against 40.
juce::Colour hoverFill (bool isDown)
{
    return juce::Colours::white.withAlpha (static_cast<juce::uint8> (isDown ? 60 : 40));
}

juce::Colour hoverOutline (bool isDown)
{
    return juce::Colour (0xff8296af).withAlpha (static_cast<juce::uint8> (isDown ? 120 : 82));
}

// The undo arrow in a unit box; the redo arrow is its mirror image.
void addArrowPaths (juce::Path& shaft, juce::Path& head, juce::Rectangle<float> box, bool mirrored)
{
    // Maps a point in the unit box into box, flipping x for the redo arrow, so both arrows share
    // one set of coordinates.
    const auto at = [box, mirrored] (float x, float y)
    {
        return juce::Point<float> (box.getX() + (mirrored ? 1.0f - x : x) * box.getWidth(),
                                   box.getY() + y * box.getHeight());
    };
    // The shaft curves from the lower right up and leftward toward the head. The head is an open
    // chevron pointing left, stroked rather than filled.
    shaft.startNewSubPath (at (0.86f, 0.76f));
    shaft.cubicTo (at (0.88f, 0.54f), at (0.77f, 0.34f), at (0.55f, 0.30f));
    shaft.cubicTo (at (0.48f, 0.29f), at (0.42f, 0.30f), at (0.37f, 0.34f));
    head.startNewSubPath (at (0.36f, 0.15f));
    head.lineTo (at (0.15f, 0.35f));
    head.lineTo (at (0.36f, 0.55f));
}
} // namespace

IconButton::IconButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
    // Tab reaches it; a click leaves the keyboard to the host.
    setMouseClickGrabsKeyboardFocus (false);
}

void IconButton::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void IconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    icon = std::move (newIcon);
    repaint();
}

float IconButton::textStart (float boxWidth, float textWidth)
{
    // The text area begins 10 % in and is 80 % wide, so its centre is at half the box. For a box
    // of 100 and text of 30, the area starts at 10.5 and the text starts at 10.5 + 40 - 15 = 35.5.
    // A text 100 wide would give -39.5 and is clamped to 10.5.
    const auto textAreaX = 0.5f + 0.1f * boxWidth;
    return std::max (textAreaX + 0.4f * boxWidth - textWidth / 2.0f, textAreaX);
}

float IconButton::enabledFactor() const
{
    return isEnabled() ? 1.0f : kDisabledOpacity;
}

void IconButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isDown)
{
    if (text.isNotEmpty())
        paintTextStyle (g, isMouseOver, isDown);
    else
        paintIconStyle (g, isMouseOver, isDown);
}

void IconButton::paintTextStyle (juce::Graphics& g, bool isMouseOver, bool isDown)
{
    const auto e = enabledFactor();
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // Clamped at zero so a button less than one pixel wide or high still gives a valid box.
    const juce::Rectangle<float> box (0.5f, 0.5f, std::max (width - 1.0f, 0.0f),
                                      std::max (height - 1.0f, 0.0f));

    g.setColour (Palette::boxFill (isMouseOver, isDown).withMultipliedAlpha (e));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (Palette::boxOutline.withMultipliedAlpha (e));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);

    // The font is half the box height, at least 11. A 30-pixel button has a 29-pixel box and gets
    // 14.5.
    const auto font = Fonts::bold (std::max (0.5f * box.getHeight(), 11.0f));
    const auto labelWidth = Fonts::textWidth (font, text);

    auto start = textStart (box.getWidth(), labelWidth);
    if (icon != nullptr)
    {
        const auto textAreaWidth = 0.8f * box.getWidth();
        // Without a custom size the icon is square, at most 22 % of the text area or half the box
        // height, whichever is smaller.
        const auto iconW = hasCustomIconSize ? std::min (iconWidth, textAreaWidth)
                                             : std::min (0.22f * textAreaWidth, 0.5f * box.getHeight());
        const auto iconH = hasCustomIconSize ? std::min (iconHeight, box.getHeight()) : iconW;
        const auto gap = std::max (0.04f * box.getWidth(), 6.0f);
        // Icon, gap and label are centred as one group, and the label starts right after the icon.
        const auto iconX = textStart (box.getWidth(), gap + iconW + labelWidth);
        icon->drawWithin (g, { iconX, 0.5f + box.getHeight() / 2.0f - iconH / 2.0f, iconW, iconH },
                          juce::RectanglePlacement::centred, 1.0f);
        start = iconX + gap + iconW;
    }

    const auto x = Geometry::nearest (start);
    g.setColour (kLabelColour.withMultipliedAlpha (e));
    g.setFont (font);
    // Leaves 6 pixels free at the right and fits the label on one line, shrinking it if it needs
    // to.
    g.drawFittedText (text, { x, 0, getWidth() - x - 6, getHeight() }, juce::Justification::centredLeft, 1);
}

void IconButton::paintIconStyle (juce::Graphics& g, bool isMouseOver, bool isDown)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto outer = bounds.reduced (0.03f * bounds.getWidth(), 0.03f * bounds.getHeight());

    // The hover background needs hover or press, an enabled button, and drawsHoverBackground set.
    if ((isMouseOver || isDown) && isEnabled() && drawsHoverBackground)
    {
        if (hoverBackgroundIsEllipse)
        {
            const auto ellipse = outer.reduced (0.08f * outer.getWidth(), 0.08f * outer.getHeight());
            g.setColour (hoverFill (isDown));
            g.fillEllipse (ellipse);
            g.setColour (hoverOutline (isDown));
            g.drawEllipse (ellipse, std::max (0.03f * bounds.getHeight(), 1.0f));
        }
        else
        {
            // Corners are 24 % of the width. The outline is inset by 0.7 pixel so its stroke stays
            // within the fill.
            const auto corner = 0.24f * outer.getWidth();
            g.setColour (hoverFill (isDown));
            g.fillRoundedRectangle (outer, corner);
            g.setColour (hoverOutline (isDown));
            g.drawRoundedRectangle (outer.reduced (0.7f), corner, std::max (0.032f * outer.getWidth(), 1.0f));
        }
    }

    // A drawable takes precedence over builtInIcon, and the return skips the built-in drawing.
    if (icon != nullptr)
    {
        // The default icon box is a square 62 % of outer's smaller side.
        const auto side = 0.62f * std::min (outer.getWidth(), outer.getHeight());
        const auto box = hasCustomIconSize ? juce::Rectangle<float> (std::min (iconWidth, outer.getWidth()),
                                                                     std::min (iconHeight, outer.getHeight()))
                                           : juce::Rectangle<float> (side, side);
        icon->drawWithin (g, box.withCentre (outer.getCentre()), juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    switch (builtInIcon)
    {
        case BuiltInIcon::undoArrow:
            paintArrow (g, outer, isMouseOver, isDown, false);
            break;
        case BuiltInIcon::redoArrow:
            paintArrow (g, outer, isMouseOver, isDown, true);
            break;
        case BuiltInIcon::gear:
            paintGear (g, outer);
            break;
        case BuiltInIcon::none:
            break;
    }
}

void IconButton::paintArrow (juce::Graphics& g, juce::Rectangle<float> outer, bool isMouseOver, bool isDown,
                             bool mirrored)
{
    const auto e = enabledFactor();
    // The plate is a square 86 % of the smaller side. For example, outer 30×28 gives p 24.08, a
    // corner of about 4.33 and lines about 0.6 wide.
    const auto p = 0.86f * std::min (outer.getWidth(), outer.getHeight());
    const auto plate = juce::Rectangle<float> (p, p).withCentre (outer.getCentre());
    const auto corner = 0.18f * p;
    const auto line = 0.025f * p;

    // The plate's edge is always drawn, but its fill only on hover. The thin white strip near the
    // top adds a highlight.
    g.setColour (hoverFill (isDown).withMultipliedAlpha (e));
    if (isMouseOver)
        g.fillRoundedRectangle (plate, corner);
    g.drawRoundedRectangle (plate, corner, line);
    g.setColour (juce::Colour (0xff445260).withAlpha ((isMouseOver ? 0.78f : 0.54f) * e));
    g.drawRoundedRectangle (plate.reduced (line / 2.0f), corner, line);
    g.setColour (juce::Colours::white.withAlpha (0.065f * e));
    g.fillRoundedRectangle (plate.getX() + 0.13f * p, plate.getY() + 0.045f * p, 0.74f * p, 0.018f * p,
                            0.009f * p);

    // A custom size is further limited by the plate size. Otherwise the arrow box is 57 % of the
    // plate.
    const auto a = hasCustomIconSize ? std::min ({ iconWidth, iconHeight, p }) : 0.57f * p;
    const auto box = juce::Rectangle<float> (a, a).withCentre (plate.getCentre());
    juce::Path shaft, head;
    addArrowPaths (shaft, head, box, mirrored);

    const juce::PathStrokeType stroke (0.095f * a, juce::PathStrokeType::curved,
                                       juce::PathStrokeType::rounded);
    // Each path is first stroked in translucent black, shifted down by 2.5 % of the arrow size,
    // and then in the label colour on top, giving a drop shadow.
    const auto shadow = juce::AffineTransform::translation (0.0f, 0.025f * a);
    g.setColour (juce::Colours::black.withAlpha (0.3f * e));
    g.strokePath (shaft, stroke, shadow);
    g.strokePath (head, stroke, shadow);
    g.setColour (kLabelColour.withMultipliedAlpha (e));
    g.strokePath (shaft, stroke);
    g.strokePath (head, stroke);
}

void IconButton::paintGear (juce::Graphics& g, juce::Rectangle<float> outer)
{
    const auto side = hasCustomIconSize ? std::min (iconWidth, iconHeight)
                                        : 0.64f * std::min (outer.getWidth(), outer.getHeight());
    // The ring's radius is 42 % of the icon side, and the filled hub has radius 0.46 r. The eight
    // spokes, 45 degrees apart, run from 0.76 r to 1.12 r and cross the ring.
    const auto r = 0.42f * side;
    const auto centre = outer.getCentre();

    g.setColour (kLabelColour.withMultipliedAlpha (enabledFactor()));
    g.drawEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre), 1.6f);
    g.fillEllipse (juce::Rectangle<float> (0.92f * r, 0.92f * r).withCentre (centre));
    for (int spoke = 0; spoke < 8; ++spoke)
    {
        const auto angle = static_cast<float> (spoke) * juce::MathConstants<float>::pi / 4.0f;
        const auto direction = juce::Point<float> (std::cos (angle), std::sin (angle));
        g.drawLine ({ centre + direction * (0.76f * r), centre + direction * (1.12f * r) }, 1.5f);
    }
}
