/*
 * Paints the panel's knobs, buttons and rate-sync box through JUCE look-and-feel overrides. Every
 * length is scaled by the layout unit s from the inherited light, and every accent is dimmed by
 * its power level. The overrides read only their arguments and that light, so a new light has to
 * be handed over before a repaint at a new size or power. Each path is a member that is cleared
 * and rebuilt on every paint. Knob proportions and the power symbol depend on the role found by
 * casting to PanelKnob or PanelButton; controls of other types get the standard look.
 */
#include "editor/PanelLookAndFeels.h"

#include "editor/PanelControls.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace
{
// Used both for the pop-up's colour set in the constructor and for the background
// drawPopupMenuBackground fills, so the two match.
const juce::Colour kPopupBackground { 0xff080c11 };

// Clamps alpha to 0..1 because callers pass products with the power level, which nothing here
// bounds.
juce::Colour withAlpha (juce::Colour colour, float alpha)
{
    return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

// The gradient runs from the area's top edge to its bottom edge along the centre line, so the two
// colours land on the ellipse's top and bottom.
void fillEllipseWithVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top,
                                      juce::Colour bottom)
{
    g.setGradientFill (
        { top, area.getCentreX(), area.getY(), bottom, area.getCentreX(), area.getBottom(), false });
    g.fillEllipse (area);
}

// Lengths of one knob's drawing, in layout units: the large TRANSFORM knob, the tone knobs and the rest
// differ.
struct KnobProportions
{
    float ringMargin, bodyInset, track, glow, valueArc, pointer;
};

// Sliders that are not PanelKnobs get the standard proportions. The returned references point at
// function statics, so they stay valid after the call.
const KnobProportions& proportionsFor (const juce::Slider& knob)
{
    static constexpr KnobProportions transform { 4.6f, 2.6f, 2.8f, 5.5f, 2.5f, 1.8f };
    static constexpr KnobProportions tone { 4.1f, 2.8f, 3.3f, 6.6f, 3.0f, 2.2f };
    static constexpr KnobProportions standard { 3.8f, 2.8f, 3.3f, 6.6f, 3.0f, 2.2f };
    const auto* panelKnob = dynamic_cast<const PanelKnob*> (&knob);
    const auto role = panelKnob != nullptr ? panelKnob->getRole() : PanelKnob::Role::standard;
    if (role == PanelKnob::Role::transform)
        return transform;
    if (role == PanelKnob::Role::tone)
        return tone;
    return standard;
}

juce::PathStrokeType roundedStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// True only for a PanelButton in the power role; any other button, including a plain JUCE one, is
// drawn as a text button.
bool drawsPowerSymbol (const juce::Button& button)
{
    const auto* panelButton = dynamic_cast<const PanelButton*> (&button);
    return panelButton != nullptr && panelButton->getRole() == PanelButton::Role::power;
}
} // namespace

//==============================================================================
juce::Font RotaryLookAndFeel::getLabelFont (juce::Label&)
{
    return Fonts::bold (10.6f * light.unitScale);
}

void RotaryLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float proportion, float startAngle, float endAngle,
                                          juce::Slider& knob)
{
    // The ring sits in the given box reduced by the role's margin, and the body is a square of the
    // ring's diameter inset further, so the arc surrounds the body. At s = 1, a 60 by 70 box with
    // the standard 3.8 margin gives a 52.4 by 62.4 ring area, radius 26.2, and a body 52.4 − 5.6 =
    // 46.8 across.
    const auto s = light.unitScale;
    const auto power = light.powerLevel;
    const auto& sizes = proportionsFor (knob);

    const auto ringArea = juce::Rectangle<float> (static_cast<float> (x), static_cast<float> (y),
                                                  static_cast<float> (width), static_cast<float> (height))
                              .reduced (sizes.ringMargin * s);
    const auto radius = std::min (ringArea.getWidth(), ringArea.getHeight()) / 2.0f;
    const auto centre = ringArea.getCentre();
    const auto body = juce::Rectangle<float> (2.0f * radius, 2.0f * radius)
                          .withCentre (centre)
                          .reduced (sizes.bodyInset * s);
    const auto diameter = body.getWidth();

    // A shadow shifted 2s down, then an outer gradient disc, then an inner one inset by 13 % of
    // the body's diameter on each side, then a faint rim.
    g.setColour (juce::Colour (0x6b000000));
    g.fillEllipse (body.translated (0.0f, 2.0f * s));
    fillEllipseWithVerticalGradient (g, body, juce::Colour (0xff5b6573), juce::Colour (0xff202630));
    fillEllipseWithVerticalGradient (g, body.reduced (0.13f * diameter), juce::Colour (0xff313946),
                                     juce::Colour (0xff12171f));
    g.setColour (juce::Colour (0x1cffffff));
    g.drawEllipse (body.reduced (0.8f * s), 0.8f * s);

    // The member path keeps its sub-paths between calls, so it is cleared before each use. The
    // dark track covers the whole sweep.
    arc.clear();
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour (juce::Colour (0xff11161d));
    g.strokePath (arc, roundedStroke (sizes.track * s));

    // JUCE arc angles run clockwise from twelve o'clock, and the pointer uses the same convention
    // through sin and −cos, so its tip lines up with the end of the value arc. A proportion of 0.5
    // points midway through the sweep.
    const auto angle = startAngle + proportion * (endAngle - startAngle);
    // With the power effectively off the value arc is skipped. Otherwise a wide, faint glow is
    // stroked first and the narrow bright arc over it, both with alpha proportional to power.
    if (power > 0.002f)
    {
        arc.clear();
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, angle, true);
        g.setColour (withAlpha (Palette::accent, 0.2f * power));
        g.strokePath (arc, roundedStroke (sizes.glow * s));
        g.setColour (withAlpha (Palette::accent, 0.98f * power));
        g.strokePath (arc, roundedStroke (sizes.valueArc * s));
    }

    const auto origin = body.getCentre();
    const auto tip = origin + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (0.31f * diameter);
    // The pointer reaches 31 % of the body's diameter out from its centre. It fades from near
    // white at full power to grey at zero.
    g.setColour (juce::Colour (0xffebf1f7).interpolatedWith (juce::Colour (0xff747c87), 1.0f - power));
    g.drawLine ({ origin, tip }, sizes.pointer * s);
}

//==============================================================================
void ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool isHighlighted, bool isDown)
{
    const auto s = light.unitScale;
    const auto power = light.powerLevel;
    const auto area = button.getLocalBounds().toFloat().reduced (0.6f * s);
    const auto toggled = button.getToggleState();

    if (drawsPowerSymbol (button))
    {
        // The power button's face and symbol ignore the power level; only hover, press and toggle
        // state change them.
        const auto corner = 8.0f * s;
        g.setColour (juce::Colour (0x2e000000));
        g.fillRoundedRectangle (area.translated (0.0f, 1.5f * s), corner);

        auto fill = juce::Colour (0xffbcc3cc).withAlpha (isDown ? 0.24f : 0.16f);
        if (isHighlighted)
            fill = fill.brighter (0.05f);
        g.setColour (fill);
        g.fillRoundedRectangle (area, corner);
        g.setColour (toggled ? withAlpha (Palette::accent, 0.92f) : juce::Colour (0xff68717c));
        g.drawRoundedRectangle (area, corner, s);

        // An open circle, its gap at the top, with a bar through the gap.
        const auto centre = area.getCentre();
        const auto radius = 0.245f * std::min (area.getWidth(), area.getHeight());
        powerSymbol.clear();
        // 31 points trace the arc clockwise from the start angle. Start plus sweep falls short of
        // a full turn by the start angle itself, so the gap is centred on the top. The bar then
        // runs from above the circle down to just below its centre.
        for (int point = 0; point <= 30; ++point)
        {
            const auto theta = 0.7225664f + static_cast<float> (point) / 30.0f * 4.838053f;
            const auto at = centre + juce::Point<float> (std::sin (theta), -std::cos (theta)) * radius;
            if (point == 0)
                powerSymbol.startNewSubPath (at);
            else
                powerSymbol.lineTo (at);
        }
        powerSymbol.startNewSubPath (centre.x, centre.y - 1.17f * radius);
        powerSymbol.lineTo (centre.x, centre.y + 0.08f * radius);
        g.setColour (juce::Colour (toggled ? 0xff6fdbe5 : 0xff38414c));
        g.strokePath (powerSymbol, roundedStroke (2.35f * s));
        return;
    }

    const auto corner = 7.0f * s;
    g.setColour (juce::Colour (0x57000000));
    g.fillRoundedRectangle (area.translated (0.0f, 1.3f * s), corner);

    // A latched button's fill and outline are the accent scaled by power, so they fade as the
    // panel powers down; unlatched buttons keep fixed dark colours. Pressing a latched button
    // raises its fill alpha from 0.28 to 0.42 before power scaling.
    auto fill =
        toggled ? withAlpha (Palette::accent, (isDown ? 0.42f : 0.28f) * power) : juce::Colour (0xff181e27);
    if (isHighlighted)
        fill = fill.brighter (0.08f);
    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);
    g.setColour (toggled ? withAlpha (Palette::accent, 0.95f * power) : juce::Colour (0xff576576));
    g.drawRoundedRectangle (area, corner, 0.9f * s);
}

void ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The power button shows only the symbol drawn in drawButtonBackground, so it gets no text.
    if (drawsPowerSymbol (button))
        return;

    g.setColour (juce::Colour (button.getToggleState() ? 0xffeffcfd : 0xffd5dfe9));
    g.setFont (Fonts::bold (10.4f * light.unitScale));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}

//==============================================================================
ComboLookAndFeel::ComboLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, kPopupBackground);
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffdee8f1));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff9aaec0));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff182732));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
}

void ComboLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (kPopupBackground);
    g.setColour (juce::Colour (0xff465868));
    // The border stays at least one pixel wide, however small the unit.
    g.drawRect (0, 0, width, height, std::max (1, juce::roundToInt (0.8f * light.unitScale)));
}

juce::Font ComboLookAndFeel::getPopupMenuFont()
{
    return Fonts::bold (10.8f * light.unitScale);
}

void ComboLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int,
                                     int, int, juce::ComboBox&)
{
    const auto s = light.unitScale;
    const auto area =
        juce::Rectangle<float> (static_cast<float> (width), static_cast<float> (height)).reduced (0.5f * s);
    const auto corner = 6.0f * s;

    g.setColour (juce::Colour (0x57000000));
    g.fillRoundedRectangle (area.translated (0.0f, s), corner);
    g.setColour (juce::Colour (isButtonDown ? 0xff212a36 : 0xff151b24));
    g.fillRoundedRectangle (area, corner);
    // Only the outline and the chevron follow the power level; the body's fill changes only when
    // pressed.
    g.setColour (withAlpha (Palette::accent, 0.42f * light.powerLevel));
    g.drawRoundedRectangle (area, corner, 0.8f * s);

    const auto ax = area.getRight() - 12.0f * s;
    const auto ay = area.getCentreY();
    chevron.clear();
    chevron.startNewSubPath (ax - 3.5f * s, ay - 1.6f * s);
    chevron.lineTo (ax, ay + 2.0f * s);
    chevron.lineTo (ax + 3.5f * s, ay - 1.6f * s);
    g.setColour (withAlpha (juce::Colour (0xff5ad6e1), light.powerLevel));
    g.strokePath (chevron, roundedStroke (1.6f * s));
}

juce::Font ComboLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return Fonts::bold (10.2f * light.unitScale);
}

void ComboLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto s = light.unitScale;
    // The label starts 7s in and ends at width − 17s. The chevron's leftmost point is at width −
    // 0.5s − 12s − 3.5s = width − 16s, so at any s the text stops 1s short of it.
    label.setBounds (static_cast<int> (7.0f * s), 0, box.getWidth() - juce::roundToInt (24.0f * s),
                     box.getHeight());
    label.setFont (getComboBoxFont (box));
}
