#pragma once

#include "dsp/DisplayFeed.h"
#include "editor/FieldSprites.h"
#include "product/ParameterTable.h"

#include <array>
#include <cmath>
#include <juce_graphics/juce_graphics.h>
#include <tuple>
#include <vector>

// One glowing particle of the granular field. Positions are normalised to the plot (0 to 1); the
// remaining fields are drawn once at seeding and shape the particle's orbit, wobble and look.
struct GrainParticle
{
    juce::Point<float> position;
    std::array<juce::Point<float>, 5> trail; // the previous positions, newest first
    float centreOffsetX, centreOffsetY;      // orbit centre relative to the middle of the plot
    float orbitRadiusX, orbitRadiusY;
    float phaseOffset;       // place on the orbit
    float phaseSpreadWeight; // how much spread changes its speed
    float wobblePhase, wobbleSpeed;
    float shimmerPhase, shimmerSpeed; // the shimmer modulates the brightness
    float sizeWeight;
    float brightnessWeight;
    float tint;             // the sign picks a warm or a cool tint, the magnitude its amount
    float reverseThreshold; // the particle orbits backwards when reverse exceeds it
};

// The animated display at the top left of the main panel: a cloud of particles orbiting a glowing
// source, a title row with the capture, grain and tempo status, and a timeline of the capture window.
// The particles are the editor's own, seeded from a fixed seed so that the picture starts from the same
// layout every time the editor opens; only the status line and the timeline's fill read the engine.
// The glows and the trail dots are placed from images, drawn once for each size, colour and power
// level, rather than filled as gradients and ellipses on every frame.
class GranularField
{
public:
    static constexpr int kParticleCount = 44;

    // The knob values the field follows, in parameter units.
    struct Controls
    {
        float transform = specOf (Param::transform).defaultValue;
        float grainSize = specOf (Param::grainSize).defaultValue;
        float grainRate = specOf (Param::grainRate).defaultValue;
        float density = specOf (Param::density).defaultValue;
        float position = specOf (Param::position).defaultValue;
        float jitter = specOf (Param::jitter).defaultValue;
        float drift = specOf (Param::drift).defaultValue;
        float reverse = specOf (Param::reverse).defaultValue;
        float spread = specOf (Param::spread).defaultValue;
        float feedback = specOf (Param::feedback).defaultValue;
        float smooth = specOf (Param::smooth).defaultValue;
        float captureLength = specOf (Param::captureLength).defaultValue;
        float width = specOf (Param::width).defaultValue;
        float color = specOf (Param::color).defaultValue;
        float freeze = specOf (Param::freeze).defaultValue;
        int rateSyncIndex = 0; // the rate-sync box's selected index; 0 is the free rate

        bool operator== (const Controls& other) const;
        bool operator!= (const Controls& other) const { return ! (*this == other); }

        // Reads every value through valueOf (Param) -> float, e.g. from the knobs or the parameter tree,
        // as the engine reads its parameters: a NaN counts as the default and anything else is held in
        // range, so that no value the host sends can stick in the animation's phases.
        template <typename ValueOf>
        static Controls read (ValueOf&& readRaw)
        {
            const auto valueOf = [&readRaw] (Param param)
            {
                const auto& spec = specOf (param);
                const auto value = static_cast<float> (readRaw (param));
                return std::isnan (value) ? spec.defaultValue : juce::jlimit (spec.start, spec.end, value);
            };
            Controls controls;
            controls.transform = valueOf (Param::transform);
            controls.grainSize = valueOf (Param::grainSize);
            controls.grainRate = valueOf (Param::grainRate);
            controls.density = valueOf (Param::density);
            controls.position = valueOf (Param::position);
            controls.jitter = valueOf (Param::jitter);
            controls.drift = valueOf (Param::drift);
            controls.reverse = valueOf (Param::reverse);
            controls.spread = valueOf (Param::spread);
            controls.feedback = valueOf (Param::feedback);
            controls.smooth = valueOf (Param::smooth);
            controls.captureLength = valueOf (Param::captureLength);
            controls.width = valueOf (Param::width);
            controls.color = valueOf (Param::color);
            controls.freeze = valueOf (Param::freeze);
            controls.rateSyncIndex = juce::roundToInt (valueOf (Param::rateSync));
            return controls;
        }

    private:
        auto tied() const
        {
            return std::tie (transform, grainSize, grainRate, density, position, jitter, drift, reverse,
                             spread, feedback, smooth, captureLength, width, color, freeze, rateSyncIndex);
        }
    };

    // Everything one repaint needs besides the particles.
    struct Frame
    {
        juce::Rectangle<float> fieldBounds;
        float unitScale = 1.0f;  // panel width / 1120
        float powerLevel = 1.0f; // 0 draws nothing, 1 full brightness
        float clearFlash = 0.0f; // 1 right after a clear, fading to 0
        Controls controls;
        DisplayFeed::Values feed; // the processor's display feed, read once per frame
        // Where the frame's origin sits in its window, in the frame's units: the window's origin is on a
        // whole device pixel, and the images are placed on whole device pixels from there.
        juce::Point<float> windowPosition;
    };

    // Where the parts of the field go, for a field rectangle and the layout unit.
    struct Layout
    {
        juce::Rectangle<float> titleRow; // "GRANULAR FIELD" and the status line
        juce::Rectangle<float> plot;     // where the particles move
        juce::Rectangle<float> timeline; // the capture timeline's strip, inside its margins
    };

    // The capture timeline's horizontal positions and its line height.
    struct Timeline
    {
        float pastLabelWidth, nowLabelWidth; // the label boxes at the strip's ends
        float trackStart, trackEnd;          // the track between "PAST" and "NOW"
        float windowStart;                   // the capture window runs from here to trackEnd
        float fillStart;                     // the captured part runs from here to trackEnd
        float head;                          // the read position
        float jitterRadius;                  // half the jitter zone's width
        float y;
    };

    GranularField();

    // Restarts the particles from the fixed-seed layout and the orbit phase from 0.
    void seedParticles();

    // Moves the particles by one animation step of dt seconds (clamped by the caller to [0.004, 0.08]).
    void advanceParticles (const Controls& controls, float dt);

    // Paints the field's contents over its dark panel, which the caller draws. Nothing is drawn while
    // the power level is at or below 0.002; below 1 the whole field is dimmed by it.
    void paint (juce::Graphics& g, const Frame& frame);

    // Where paint places the particles with their trails and the glows they move between, in the
    // frame's coordinates: what changes as they move while nothing else does.
    juce::Rectangle<int> particleArea (const Frame& frame) const;

    // What the images the field has drawn so far take, in bytes.
    std::size_t imageBytes() const;

    const std::vector<GrainParticle>& getParticles() const noexcept { return particles; }
    float getParticlePhase() const noexcept { return particlePhase; }

    static Layout layoutFor (juce::Rectangle<float> fieldBounds, float unitScale);

    // The timeline inside its strip, between the "PAST" and "NOW" labels.
    static Timeline timelineFor (juce::Rectangle<float> strip, float unitScale, const Controls& controls,
                                 float capturedSeconds, float particlePhase);

    // The hue the color knob picks: cyan, violet, pink, orange.
    static juce::Colour accentColour (float color);

    // "CAPTURE 2.3/4.0s  -    7 GRAINS  -  120.0 BPM", or "FROZEN  -  ..." while the capture is frozen.
    static juce::String statusLine (const DisplayFeed::Values& feed, float captureLength);

    static int visibleParticleCount (float density);

private:
    // The title row's and the timeline's fonts, rebuilt only when the layout unit changes.
    struct TextFonts
    {
        float unitScale = 0.0f;
        juce::Font title, timeline;
    };

    const TextFonts& fontsFor (float unitScale);
    void paintTitleRow (juce::Graphics& g, const Frame& frame, const juce::Font& font,
                        juce::Rectangle<float> titleRow, juce::Colour accent, float opacity) const;
    void paintParticles (juce::Graphics& g, const Frame& frame, juce::Rectangle<float> plot,
                         juce::Colour accent, float opacity, const DevicePlacement& device);
    // The source over its glow: its disc, its ring and its white heart.
    static void paintSource (juce::Graphics& g, const Frame& frame, juce::Point<float> centre,
                             juce::Colour accent, float opacity);
    void paintTimeline (juce::Graphics& g, const Frame& frame, const juce::Font& font,
                        juce::Rectangle<float> strip, juce::Colour accent, float opacity) const;

    // What the particles' images are drawn from besides each particle's own size and tint weights.
    struct SpriteKey
    {
        float unitScale = 0.0f, grainSize = 0.0f, smooth = 0.0f, pixelScale = 0.0f;
        juce::uint32 accent = 0;

        bool operator== (const SpriteKey& other) const
        {
            return std::tie (unitScale, grainSize, smooth, pixelScale, accent) ==
                   std::tie (other.unitScale, other.grainSize, other.smooth, other.pixelScale, other.accent);
        }
    };

    // What the glows behind the particles and around the source are drawn from.
    struct StillKey
    {
        juce::Rectangle<float> plot;
        float unitScale = 0.0f, opacity = 0.0f;
        Controls controls;

        bool operator== (const StillKey& other) const
        {
            return std::tie (plot, unitScale, opacity, controls) ==
                   std::tie (other.plot, other.unitScale, other.opacity, other.controls);
        }
    };

    // The shapes the particles are placed from, in the order paintParticles numbers them.
    std::vector<FieldSprites::MovingShapes::Shape> spriteShapes (const Controls& controls, float unitScale,
                                                                 float pixelScale) const;

    std::vector<GrainParticle> particles;
    float particlePhase = 0.0f; // the shared orbit phase, in radians
    TextFonts fonts;
    SpriteKey spriteKey;
    FieldSprites::MovingShapes sprites;
    FieldSprites::StillLayer<StillKey> backGlow, sourceGlow;
};

inline bool GranularField::Controls::operator== (const Controls& other) const
{
    return tied() == other.tied();
}
