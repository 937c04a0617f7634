/*
 * Paints the granular field's animated display and moves the particle cloud it shows. The
 * particles are seeded from a fixed seed and then advanced by advanceParticles on each animation
 * step. paint reads them and layers, in this order: the title row, a still back glow, the
 * particles, the source glow, the source disc, the timeline and a clear flash. The two still glows
 * are cached as StillLayer images keyed on the plot, scale, power level and controls. The
 * particles' glows, cores and trail dots come from MovingShapes images, which are reset whenever
 * the sprite key changes. particleArea repeats paint's geometry to bound what the moving parts
 * cover.
 */
#include "editor/GranularField.h"

#include "ui/Fonts.h"

#include <cmath>

namespace
{
// The same seed gives the same sequence of nextFloat values, so every editor opens on the same
// layout. Reordering the draws in seedParticles would change that layout.
constexpr juce::int64 kParticleSeed = 182927377;
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr float kPi = juce::MathConstants<float>::pi;

// Phases grow without bound while the editor is open; folding them back only once they are large keeps
// the motion smooth and the float precision good.
float wrapPhase (float phase)
{
    // A phase at or below the threshold passes through unchanged. Above it, the remainder after
    // dividing by the second constant is returned; for example, 101.0 comes back as about 0.47.
    return phase > 100.53097f ? std::fmod (phase, 6.2831855f) : phase;
}

// Colours of the field, all dimmed by the panel's power level.
struct Ink
{
    float opacity;

    // Scales the colour's own alpha by the power level.
    juce::Colour operator() (juce::Colour colour) const { return colour.withMultipliedAlpha (opacity); }

    juce::Colour operator() (juce::Colour colour, float alpha) const
    {
        // Replaces the colour's alpha rather than scaling it. The alpha is clamped first, so
        // callers may pass values above 1, such as the white heart's 1.28 × brightness.
        return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha) * opacity);
    }
};

juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
}

// A disc whose colour fades linearly from `inner` at the centre to `outer` at the rim.
void fillRadial (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner,
                 juce::Colour outer)
{
    // A radial gradient whose edge point lies `radius` to the right of the centre, so the outer
    // colour is reached exactly at the rim of the filled circle.
    g.setGradientFill (juce::ColourGradient (inner, centre, outer, centre.translated (radius, 0.0f), true));
    g.fillEllipse (circle (centre, radius));
}

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (circle (centre, radius));
}

juce::Point<float> toPlot (juce::Rectangle<float> plot, juce::Point<float> p)
{
    // Maps a point normalised to 0–1 into the plot. For a plot at (10, 20) sized 200 × 100, the
    // point (0.5, 0.5) lands at (110, 70).
    return { plot.getX() + plot.getWidth() * p.x, plot.getY() + plot.getHeight() * p.y };
}

// Images per particle: its glow, the glow's core, and its five trail dots.
constexpr int kShapesPerParticle = 7;

// A particle's radii: the unit its dots are measured in, its glow's and its core's.
struct ParticleSizes
{
    // Example: smooth 50, grainSize 800, sizeWeight 0.5 and unitScale 1 give unit = 2.65 × 1.5 =
    // 3.975, glow = 3.975 × 4.4 ≈ 17.5 and core = 3.975 × 1.775 ≈ 7.06.
    float unit, glow, core;
};

ParticleSizes sizesOf (const GrainParticle& p, const GranularField::Controls& controls, float unitScale)
{
    const auto smooth = controls.smooth * 0.01f;
    const auto sizeScale = (0.8f * controls.grainSize / 800.0f + 0.7f) * unitScale;
    const auto unit = (2.2f * p.sizeWeight + 1.55f) * sizeScale;
    return { unit, unit * (2.0f * smooth + 3.4f), unit * (0.45f * smooth + 1.55f) };
}

// A trail dot `age` steps old: the older, the smaller and fainter.
struct TrailDot
{
    float radius, weight;
};

TrailDot trailDot (size_t age, size_t trailLength, float unit)
{
    // `age` must be below `trailLength`, because the subtraction is unsigned. With a trail of 5,
    // age 0 gets weight 1.0 and radius 0.8 × unit, while age 4 gets weight 0.2 and radius 0.6 ×
    // unit.
    const auto weight = 0.2f * static_cast<float> (trailLength - age);
    return { (0.25f * weight + 0.55f) * unit, weight };
}

// A particle's brightness at the peak of its shimmer, with TRANSFORM full.
float peakBrightness (const GrainParticle& p)
{
    // This matches paintParticles' brightness at transform 1 with the shimmer's sine at 1: (0.52 +
    // 0.34) × weight × (0.3 + 0.7). spriteShapes uses it as the strongest a shape can ever be
    // placed.
    return 0.86f * p.brightnessWeight;
}

// What the particles' images may take together: about 300 shapes with up to 16 offsets each would
// take 80 MiB at 200 % in the largest editor with the widest glows.
constexpr std::size_t kSpriteBudgetBytes = 5u << 20;

// The radius of the glow behind the particles.
float backGlowRadius (juce::Rectangle<float> plot, const GranularField::Controls& controls)
{
    // The radius runs from 0.57 of the plot's shorter side at transform 0 to 0.74 of it at
    // transform 100.
    return 0.5f * (0.34f * controls.transform * 0.01f + 1.14f) * std::min (plot.getWidth(), plot.getHeight());
}

// The source's radius, and how far its glow reaches.
float sourceRadius (const GranularField::Controls& controls, float unitScale)
{
    // Example: transform 50 and feedback 0 give 7.4 × unitScale.
    return (3.2f * controls.transform * 0.01f + 5.8f + 1.5f * controls.feedback * 0.01f) * unitScale;
}

float sourceReach (const GranularField::Controls& controls, float unitScale)
{
    // With smooth 0 the glow reaches 4.1 source radii, and with smooth 100 it reaches 5.5.
    return (1.4f * controls.smooth * 0.01f + 4.1f) * sourceRadius (controls, unitScale);
}
} // namespace

GranularField::GranularField()
{
    seedParticles();
}

void GranularField::seedParticles()
{
    // Clearing and reseeding restarts both the layout and the shared phase, so the first frame
    // after a reseed matches the first frame after opening.
    particles.clear();
    particles.reserve (kParticleCount);
    particlePhase = 0.0f;

    juce::Random random (kParticleSeed);
    const auto next = [&random] { return random.nextFloat(); };
    for (int i = 0; i < kParticleCount; ++i)
    {
        // Each field below takes the next value from the sequence, in this fixed order.
        GrainParticle p {};
        p.centreOffsetX = 0.26f * next() - 0.13f;
        p.centreOffsetY = 0.18f * next() - 0.09f;
        p.orbitRadiusX = 0.155f * next() + 0.075f;
        p.orbitRadiusY = 0.13f * next() + 0.055f;
        p.phaseOffset = kTwoPi * next();
        p.phaseSpreadWeight = 0.62f * next() + 0.18f;
        p.wobblePhase = kTwoPi * next();
        p.wobbleSpeed = 0.24f * next() + 0.08f;
        p.shimmerPhase = kTwoPi * next();
        p.shimmerSpeed = 0.95f * next() + 0.35f;
        p.sizeWeight = next();
        p.brightnessWeight = 0.48f * next() + 0.52f;
        p.tint = 2.0f * next() - 1.0f;
        p.reverseThreshold = next();

        // The starting position lies on the particle's unstretched orbit at its own phase offset.
        p.position = { std::cos (p.phaseOffset) * p.orbitRadiusX + p.centreOffsetX + 0.5f,
                       std::sin (p.phaseOffset) * p.orbitRadiusY + p.centreOffsetY + 0.5f };
        // Every trail slot starts at the position itself, so no trail dot appears anywhere else
        // before the particle has moved.
        p.trail.fill (p.position);
        particles.push_back (p);
    }
}

void GranularField::advanceParticles (const Controls& controls, float dt)
{
    // Sync index 1 to 4 picks a fixed rate. Index 0 never reaches the table, because it selects
    // the free rate from grainRate.
    static constexpr std::array<float, 5> syncedRates { 0.0f, 0.18f, 0.34f, 0.56f, 0.82f };
    const auto rate = controls.rateSyncIndex != 0
                          ? syncedRates[static_cast<size_t> (juce::jlimit (0, 4, controls.rateSyncIndex))]
                          : juce::jlimit (0.0f, 1.0f, controls.grainRate / 60.0f);
    const auto transform = controls.transform * 0.01f;
    const auto freezeSlowdown = controls.freeze >= 0.5f ? 0.74f : 1.0f;
    // Radians per second for the shared orbit. Transform 50 with rate 0.5 advances 0.22 + 0.42 +
    // 0.23 = 0.87 per second, or 0.64 per second while frozen.
    particlePhase =
        wrapPhase (particlePhase + (0.44f * transform + 0.42f + 0.46f * rate) * freezeSlowdown * dt);

    const auto spread = controls.spread * 0.01f;
    // At spread 0 every orbit centre collapses to the middle of the plot. At spread 100 each
    // particle keeps its full seeded offset.
    const auto centrePull = 0.88f * spread + 0.12f;
    const auto stretchX = 0.58f * juce::jlimit (0.0f, 2.0f, controls.width * 0.01f) + 0.42f;
    const auto stretchY = 0.4f * transform + 0.82f;
    const auto jitter = controls.jitter * 0.01f;
    const auto drift = controls.drift * 0.01f;
    const auto reverse = controls.reverse * 0.01f;

    for (auto& p : particles)
    {
        // Shifts every trail point one slot older, dropping the oldest. Slot 0 then takes the
        // position from before this step, so this must run before `position` is recomputed.
        std::move_backward (p.trail.begin(), p.trail.end() - 1, p.trail.end());
        p.trail[0] = p.position;

        p.wobblePhase = wrapPhase (p.wobblePhase + (2.1f * drift + 0.35f) * p.wobbleSpeed * dt);
        p.shimmerPhase = wrapPhase (p.shimmerPhase + (0.65f * transform + 0.55f) * p.shimmerSpeed * dt);

        // A particle turns backwards once reverse exceeds its own seeded threshold, so raising
        // reverse flips particles one by one.
        const auto direction = reverse > p.reverseThreshold ? -1.0f : 1.0f;
        // The particle's own orbit angle. At spread 0 it is ±particlePhase for every particle, so
        // all of them move in step. At full spread each particle is offset by its seeded phase and
        // runs faster or slower by its spread weight.
        const auto b = direction * particlePhase * ((p.phaseSpreadWeight - 0.62f) * 0.45f * spread + 1.0f) +
                       (p.phaseOffset - kPi) * spread;

        const auto x = 0.018f * jitter * std::sin (3.0f * p.tint + 4.7f * b) +
                       stretchX * p.orbitRadiusX * std::cos (b) + (centrePull * p.centreOffsetX + 0.5f) +
                       0.07f * drift * std::sin (p.wobblePhase);
        const auto y = stretchY * p.orbitRadiusY * std::sin (0.94f * b + 0.4f * p.tint) +
                       (centrePull * p.centreOffsetY + 0.5f) +
                       0.052f * drift * std::cos (0.73f * p.wobblePhase + p.tint) +
                       0.015f * jitter * std::cos (2.0f * p.tint + 3.9f * b);
        // Positions are clamped so that a particle's centre never leaves an inset band of the
        // plot, whatever jitter, drift and stretch add up to.
        p.position = { juce::jlimit (0.035f, 0.965f, x), juce::jlimit (0.075f, 0.925f, y) };
    }
}

// Example with s = 1 and a field 200 high: inner is 174 high, giving a 30 top strip, 144 left
// over, a 25 timeline and a 2 gap. The plot is 115 high and starts 31 below inner's top. Each min
// keeps the parts from overlapping when the field is short.
GranularField::Layout GranularField::layoutFor (juce::Rectangle<float> fieldBounds, float unitScale)
{
    const auto s = unitScale;
    Layout layout;
    const auto titleArea = fieldBounds.reduced (14.0f * s, 10.0f * s);
    layout.titleRow = titleArea.withHeight (std::min (titleArea.getHeight(), 28.0f * s));

    const auto inner = fieldBounds.reduced (18.0f * s, 13.0f * s);
    const auto topStrip = std::min (inner.getHeight(), 30.0f * s);
    const auto rest = inner.getHeight() - topStrip;
    const auto timelineHeight = std::min (rest, 25.0f * s);
    const auto plotArea = rest - timelineHeight - std::min (rest - timelineHeight, 2.0f * s);

    layout.plot = { inner.getX() + 3.0f * s, inner.getY() + topStrip + s,
                    std::max (0.0f, inner.getWidth() - 6.0f * s), std::max (0.0f, plotArea - 2.0f * s) };
    layout.timeline = inner.withTop (inner.getBottom() - timelineHeight).reduced (6.0f * s, 5.0f * s);
    return layout;
}

GranularField::Timeline GranularField::timelineFor (juce::Rectangle<float> strip, float unitScale,
                                                    const Controls& controls, float capturedSeconds,
                                                    float particlePhase)
{
    const auto s = unitScale;
    Timeline timeline {};
    // The label boxes take up to 31 units each but never more than the strip holds, and the track
    // width is clamped at 0.
    timeline.pastLabelWidth = std::min (strip.getWidth(), 31.0f * s);
    timeline.nowLabelWidth = std::min (strip.getWidth() - timeline.pastLabelWidth, 31.0f * s);
    timeline.trackStart = strip.getX() + timeline.pastLabelWidth + 3.0f * s;
    timeline.trackEnd = timeline.trackStart + std::max (0.0f, strip.getWidth() - timeline.pastLabelWidth -
                                                                  timeline.nowLabelWidth - 6.0f * s);
    timeline.y = strip.getCentreY();

    const auto captureLength = controls.captureLength;
    // The capture window is shown as its share of the longest allowed capture, measured back from
    // NOW. Half the maximum length covers the right half of the track.
    const auto share = juce::jlimit (0.0f, 1.0f, captureLength / specOf (Param::captureLength).end);
    timeline.windowStart = timeline.trackEnd - share * (timeline.trackEnd - timeline.trackStart);

    const auto filled =
        captureLength <= 0.001f ? 0.0f : juce::jlimit (0.0f, 1.0f, capturedSeconds / captureLength);
    timeline.fillStart = timeline.trackEnd - filled * (timeline.trackEnd - timeline.windowStart);

    // The window length is held at 1 or more so the head and the jitter zone keep a non-zero span.
    const auto windowLength = std::max (timeline.trackEnd - timeline.windowStart, 1.0f);
    const auto wander = std::sin (0.31f * particlePhase) * controls.drift * 0.01f * windowLength * 0.18f;
    timeline.head = juce::jlimit (timeline.windowStart, timeline.trackEnd,
                                  timeline.trackEnd - windowLength * controls.position * 0.01f + wander);
    timeline.jitterRadius = 0.28f * windowLength * controls.jitter * 0.01f;
    return timeline;
}

juce::Colour GranularField::accentColour (float color)
{
    struct Anchor
    {
        float at;
        juce::uint32 argb;
    };
    // Cyan, violet, pink, orange. Each stretch is measured between its own anchors, so that every
    // anchor's colour comes out exactly.
    static constexpr std::array<Anchor, 4> anchors {
        { { 0.0f, 0xff30e0ff }, { 0.34f, 0xff7c52ff }, { 0.72f, 0xffff3ebe }, { 1.0f, 0xffff912a } }
    };
    // A non-finite value becomes the first anchor's colour, and any other value is clamped to
    // 0–100.
    const auto c = std::isfinite (color) ? juce::jlimit (0.0f, 1.0f, color / 100.0f) : 0.0f;
    size_t end = 1;
    // The search stops at the last stretch, so c = 1 is taken as the end of the last stretch
    // rather than running past the table. Example: c = 0.5 settles on the stretch 0.34–0.72 at a
    // fraction of 0.16 / 0.38 ≈ 0.42.
    while (end + 1 < anchors.size() && c >= anchors[end].at)
        ++end;
    const auto& from = anchors[end - 1];
    const auto& to = anchors[end];
    return juce::Colour (from.argb).interpolatedWith (juce::Colour (to.argb),
                                                      (c - from.at) / (to.at - from.at));
}

juce::String GranularField::statusLine (const DisplayFeed::Values& feed, float captureLength)
{
    const auto captured = feed.capturedSeconds();
    juce::String line;
    // Frozen takes priority over the capture state.
    if (feed.frozen)
        line = "FROZEN  -  ";
    else if (captureLength > captured + 0.05f)
        line << "CAPTURE " << juce::String (captured, 1) << "/" << juce::String (captureLength, 1)
             << "s  -  ";
    else
        line << "CAPTURE " << juce::String (captureLength, 1) << "s  -  ";

    // Single-digit counts are padded so that the line does not jump as grains come and go.
    if (feed.activeGrains < 10)
        line << "  ";
    line << feed.activeGrains << " GRAINS  -  " << juce::String (feed.hostBpm, 1) << " BPM";
    return line;
}

int GranularField::visibleParticleCount (float density)
{
    // Density 1 or less shows 9 particles and density 6 or more shows all 44. Density 4 gives
    // amount 0.6 and 9 + 21 = 30 particles. The particles shown are always the first ones in
    // seeding order.
    const auto amount = juce::jlimit (0.0f, 1.0f, (density - 1.0f) / 5.0f);
    return std::min (kParticleCount, 9 + juce::roundToInt (35.0f * amount));
}

const GranularField::TextFonts& GranularField::fontsFor (float unitScale)
{
    // The cached unitScale starts at 0, so the first call always builds the fonts. The returned
    // reference stays valid only until a call with another scale rebuilds them.
    if (fonts.unitScale != unitScale)
        fonts = { unitScale, Fonts::bold (10.5f * unitScale), Fonts::bold (7.2f * unitScale) };
    return fonts;
}

void GranularField::paint (juce::Graphics& g, const Frame& frame)
{
    // With an empty field or the power off, nothing is drawn and neither cache is touched.
    if (frame.fieldBounds.isEmpty() || frame.powerLevel <= 0.002f)
        return;

    // Restores the colour, opacity, font and fill that the steps below change, so the caller's
    // state is left as it was.
    const juce::Graphics::ScopedSaveState savedState (g);
    const Ink ink { std::min (frame.powerLevel, 1.0f) };
    const auto s = frame.unitScale;
    const auto& controls = frame.controls;
    const auto accent = accentColour (controls.color);
    const auto layout = layoutFor (frame.fieldBounds, s);
    // Images are placed on whole device pixels, counted from the window's origin at the context's
    // physical pixel scale.
    const auto device =
        DevicePlacement::at (g.getInternalContext().getPhysicalPixelScaleFactor(), frame.windowPosition);

    const auto& textFonts = fontsFor (s);
    paintTitleRow (g, frame, textFonts.title, layout.titleRow, accent, ink.opacity);

    const auto centre = layout.plot.getCentre();
    const auto transform = controls.transform * 0.01f;
    const auto glowRadius = backGlowRadius (layout.plot, controls);
    // The key holds every control and the power level, so either still glow is redrawn when any
    // knob moves or the power fades. It is reused as it stands only while all of them hold still.
    const StillKey stillKey { layout.plot, s, ink.opacity, controls };
    backGlow.draw (g, device, circle (centre, glowRadius), stillKey,
                   [&] (juce::Graphics& layer) {
                       fillRadial (layer, centre, glowRadius, ink (accent, 0.042f + 0.045f * transform),
                                   ink (accent, 0.0f));
                   });

    // Drawn between the two glows, so the source glow lies over the particles and the back glow
    // lies under them.
    paintParticles (g, frame, layout.plot, accent, ink.opacity, device);

    const auto reach = sourceReach (controls, s);
    sourceGlow.draw (
        g, device, circle (centre, reach), stillKey,
        [&] (juce::Graphics& layer)
        { fillRadial (layer, centre, reach, ink (accent, 0.12f * transform + 0.3f), ink (accent, 0.0f)); });
    paintSource (g, frame, centre, accent, ink.opacity);
    paintTimeline (g, frame, textFonts.timeline, layout.timeline, accent, ink.opacity);

    // The flash is skipped once it has faded below 0.01.
    if (frame.clearFlash > 0.01f)
    {
        g.setColour (ink (accent, 0.08f * frame.clearFlash));
        g.fillRoundedRectangle (frame.fieldBounds.reduced (2.0f * s), 10.0f * s);
    }
}

// This must follow paint's geometry. A change to particle sizes, trails or glow radii in
// paintParticles needs the same change here, or moving parts would be drawn outside the returned
// area.
juce::Rectangle<int> GranularField::particleArea (const Frame& frame) const
{
    const auto& controls = frame.controls;
    const auto s = frame.unitScale;
    const auto plot = layoutFor (frame.fieldBounds, s).plot;
    const auto centre = plot.getCentre();
    // The glows behind the particles and around the source are placed whole: the software renderer
    // copies an image that its repaint area cuts far more slowly than one it holds whole.
    auto area = circle (centre, backGlowRadius (plot, controls))
                    .getUnion (circle (centre, sourceReach (controls, s)));
    // Trails count only above the same feedback threshold that paintParticles uses to draw them.
    const auto withTrails = controls.feedback * 0.01f > 0.02f;
    for (int i = 0; i < visibleParticleCount (controls.density); ++i)
    {
        const auto& p = particles[static_cast<size_t> (i)];
        const auto sizes = sizesOf (p, controls, s);
        area = area.getUnion (circle (toPlot (plot, p.position), sizes.glow));
        if (withTrails)
            for (const auto& point : p.trail)
                area = area.getUnion (circle (toPlot (plot, point), sizes.glow));
    }
    // Trails are counted at the glow's size, and images reach a pixel beyond the shapes they hold.
    return area.getSmallestIntegerContainer().expanded (3);
}

void GranularField::paintTitleRow (juce::Graphics& g, const Frame& frame, const juce::Font& font,
                                   juce::Rectangle<float> titleRow, juce::Colour accent, float opacity) const
{
    const Ink ink { opacity };
    // The title takes the left 31 % of the row, and the status line is right-justified in the
    // rest.
    const auto titleWidth = 0.31f * titleRow.getWidth();
    g.setFont (font);
    g.setColour (ink (juce::Colour (0xffd0dbe6)));
    g.drawText ("GRANULAR FIELD", titleRow.withWidth (titleWidth).toNearestInt(),
                juce::Justification::centredLeft, false);

    const auto frozen = frame.feed.frozen;
    g.setColour (ink (frozen ? accent.brighter (0.3f) : juce::Colour (0xff90a2b4)));
    g.drawText (statusLine (frame.feed, frame.controls.captureLength),
                titleRow.withTrimmedLeft (titleWidth).toNearestInt(), juce::Justification::centredRight,
                false);
}

void GranularField::paintParticles (juce::Graphics& g, const Frame& frame, juce::Rectangle<float> plot,
                                    juce::Colour accent, float opacity, const DevicePlacement& device)
{
    const Ink ink { opacity };
    const auto& controls = frame.controls;
    const auto s = frame.unitScale;
    const auto transform = controls.transform * 0.01f;
    const auto feedback = controls.feedback * 0.01f;
    const auto smooth = controls.smooth * 0.01f;

    // The key covers every input that the glow, core and trail-dot painters use besides each
    // particle's seeded weights. MovingShapes requires a shape to paint the same until the next
    // reset, so any new input to those lambdas must be added here.
    const SpriteKey key { s, controls.grainSize, controls.smooth, device.scale, accent.getARGB() };
    if (! (key == spriteKey))
    {
        // Reset forgets every image, so the sprites are redrawn lazily as particles land on new
        // sub-pixel offsets.
        sprites.reset (spriteShapes (controls, s, device.scale), device.scale, kSpriteBudgetBytes);
        spriteKey = key;
    }
    // Each shape is drawn opaque in its image and placed with its strength of this frame.
    const auto placeShape = [&] (int index, juce::Point<float> centre, float alpha, auto&& paintShape)
    {
        // Opacity is set before each placement because the image holds the shape at full strength.
        // For example, alpha 0.4 at power 0.5 places it at 0.2.
        g.setOpacity (juce::jlimit (0.0f, 1.0f, alpha) * opacity);
        sprites.place (g, device, index, centre, paintShape);
    };

    const auto count = visibleParticleCount (controls.density);
    for (int i = 0; i < count; ++i)
    {
        const auto& p = particles[static_cast<size_t> (i)];
        const auto brightness =
            (0.52f * transform + 0.34f) * p.brightnessWeight * (0.3f * std::sin (p.shimmerPhase) + 0.7f);
        const auto centre = toPlot (plot, p.position);
        const auto sizes = sizesOf (p, controls, s);
        // The tint moves at most 12 % from the accent toward warm or cool, according to the seeded
        // tint's sign and size.
        const auto tint = accent.interpolatedWith (juce::Colour (p.tint >= 0.0f ? 0xffff9c5c : 0xff6cd2ff),
                                                   juce::jlimit (0.0f, 0.12f, 0.12f * std::abs (p.tint)));
        // Shape indices per particle are: glow at +0, core at +1 and trail dots at +2 + age.
        // spriteShapes lists them in the same order.
        const auto firstShape = i * kShapesPerParticle;

        // Grain feedback leaves trails: the older a point, the smaller and fainter its dot.
        if (feedback > 0.02f)
        {
            // Counts down from the oldest point, age 4, to the newest, age 0, so newer dots are
            // drawn over older ones.
            for (size_t age = p.trail.size(); age-- > 0;)
            {
                const auto dot = trailDot (age, p.trail.size(), sizes.unit);
                const auto radius = dot.radius;
                placeShape (firstShape + 2 + static_cast<int> (age), toPlot (plot, p.trail[age]),
                            0.14f * brightness * feedback * dot.weight,
                            [radius, tint] (juce::Graphics& image, juce::Point<float> at, float scale)
                            { fillDisc (image, at, radius * scale, tint); });
            }
        }

        // The glow and core lambdas capture `sizes` by reference. This holds only because place
        // calls them before returning.
        placeShape (firstShape, centre, (0.2f * smooth + 0.5f) * brightness,
                    [&sizes, tint] (juce::Graphics& image, juce::Point<float> at, float scale)
                    { fillRadial (image, at, sizes.glow * scale, tint, tint.withAlpha (0.0f)); });
        placeShape (
            firstShape + 1, centre, 0.96f * brightness,
            [&sizes, tint] (juce::Graphics& image, juce::Point<float> at, float scale)
            { fillRadial (image, at, sizes.core * scale, tint.brighter (0.62f), tint.withAlpha (0.0f)); });
        // The white heart is too small and too bright to place within a level of where it belongs.
        fillDisc (g, centre, std::max (0.47f * sizes.unit, 0.75f * s),
                  ink (juce::Colours::white, 1.28f * brightness));
    }
}

std::vector<FieldSprites::MovingShapes::Shape>
    GranularField::spriteShapes (const Controls& controls, float unitScale, float pixelScale) const
{
    const auto smooth = controls.smooth * 0.01f;
    // A gradient fades from its strength at the centre to nothing at the rim; a disc's rim goes from
    // nothing to its full strength within a pixel.
    const auto ramp = [pixelScale] (float alpha, float radius)
    { return 255.0f * alpha / std::max (radius * pixelScale, 1.0f); };
    std::vector<FieldSprites::MovingShapes::Shape> shapes;
    shapes.reserve (particles.size() * kShapesPerParticle);
    for (const auto& p : particles)
    {
        const auto sizes = sizesOf (p, controls, unitScale);
        const auto brightness = peakBrightness (p);
        // Shapes are sized for peak brightness so the offsets chosen cover the strongest any frame
        // will place them.
        shapes.push_back ({ sizes.glow, ramp ((0.2f * smooth + 0.5f) * brightness, sizes.glow) });
        shapes.push_back ({ sizes.core, ramp (0.96f * brightness, sizes.core) });
        for (size_t age = 0; age < p.trail.size(); ++age)
        {
            const auto dot = trailDot (age, p.trail.size(), sizes.unit);
            // A trail dot's edge rises to full strength within a pixel, so its worst change is its
            // whole strength in levels.
            shapes.push_back ({ dot.radius, 255.0f * 0.14f * brightness * dot.weight });
        }
    }
    return shapes;
}

std::size_t GranularField::imageBytes() const
{
    // The sum of the particle sprites and both still glows, each counted at 4 bytes per pixel for
    // what it holds now.
    return sprites.imageBytes() + backGlow.imageBytes() + sourceGlow.imageBytes();
}

void GranularField::paintSource (juce::Graphics& g, const Frame& frame, juce::Point<float> centre,
                                 juce::Colour accent, float opacity)
{
    const Ink ink { opacity };
    const auto& controls = frame.controls;
    const auto s = frame.unitScale;
    const auto radius = sourceRadius (controls, s);

    // The gradient starts from a point up and left of the centre, so the disc is brightest there
    // and fades toward the accent on the far side.
    g.setGradientFill (juce::ColourGradient (
        ink (juce::Colours::white, 0.98f), centre.translated (-0.25f * radius, -0.25f * radius),
        ink (accent.brighter (0.44f), 0.96f), centre.translated (radius, radius), true));
    g.fillEllipse (circle (centre, radius));

    g.setColour (ink (accent.brighter (0.55f), 0.88f));
    // The ring sits 1.1 units outside the disc so a thin gap separates them.
    g.drawEllipse (circle (centre, radius + 1.1f * s), 0.9f * s);

    fillDisc (g, centre, 0.31f * radius, ink (juce::Colours::white, 0.98f));
}

void GranularField::paintTimeline (juce::Graphics& g, const Frame& frame, const juce::Font& font,
                                   juce::Rectangle<float> strip, juce::Colour accent, float opacity) const
{
    const Ink ink { opacity };
    const auto s = frame.unitScale;
    const auto& controls = frame.controls;
    const auto timeline = timelineFor (strip, s, controls, frame.feed.capturedSeconds(), particlePhase);
    const auto y = timeline.y;

    g.setFont (font);
    g.setColour (ink (juce::Colour (0xff5c6e80)));
    g.drawText ("PAST", strip.withWidth (timeline.pastLabelWidth).toNearestInt(),
                juce::Justification::centredLeft, false);
    g.drawText ("NOW", strip.withTrimmedLeft (strip.getWidth() - timeline.nowLabelWidth).toNearestInt(),
                juce::Justification::centredRight, false);

    // Three layers: the full track, then the capture window drawn thicker and fainter over it,
    // then the captured part drawn thin and strong on top.
    g.setColour (ink (juce::Colour (0xbf3e4c5c)));
    g.drawLine (timeline.trackStart, y, timeline.trackEnd, y, 1.2f * s);
    g.setColour (ink (accent, 0.16f));
    g.drawLine (timeline.windowStart, y, timeline.trackEnd, y, 3.2f * s);
    g.setColour (ink (accent, 0.72f));
    g.drawLine (timeline.fillStart, y, timeline.trackEnd, y, 1.5f * s);

    // The jitter zone fades in up to the read head and is clear after it.
    const auto radius = timeline.jitterRadius;
    // The zone is skipped while it would be narrower than one unit on each side of the head.
    if (radius > s)
    {
        // The zone is clipped to a box spanning the track's width, so it never spreads under the
        // PAST or NOW labels.
        const juce::Rectangle<float> track (timeline.trackStart, strip.getY() - 4.0f * s,
                                            timeline.trackEnd - timeline.trackStart,
                                            strip.getHeight() + 8.0f * s);
        const auto zone =
            juce::Rectangle<float> (timeline.head - radius, y - 3.0f * s, 2.0f * radius, 6.0f * s)
                .getIntersection (track);
        // Requiring the head to lie right of the zone's start keeps the gradient from having zero
        // length.
        if (! zone.isEmpty() && timeline.head > zone.getX())
        {
            juce::ColourGradient fade (ink (accent, 0.0f), zone.getX(), y, ink (accent, 0.18f), timeline.head,
                                       y, false);
            // A second stop at the end makes the fill transparent from the head onward, since a
            // linear gradient keeps its last colour past its end point.
            fade.addColour (1.0, ink (accent, 0.0f));
            g.setGradientFill (fade);
            g.fillRoundedRectangle (zone, 2.0f * s);
        }
    }

    const juce::Point<float> head (timeline.head, y);
    // The head is drawn last so it sits over the lines and the jitter zone.
    fillDisc (g, head, 2.1f * s, ink (juce::Colours::white, 0.94f));
    g.setColour (ink (accent, 0.92f));
    g.drawEllipse (circle (head, 3.2f * s), 0.9f * s);
}
