// The granular field: its seeded particles and their motion, the status line, the accent hue, the
// geometry of plot and timeline, and what it paints (counted through a recording context and read
// from rendered pixels). The test run leaves pictures of the field under the build folder.

#include "EditorPictures.h"
#include "support/Screenshot.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace
{
constexpr double kRate = 48000.0;

// The field as the main panel lays it out at a panel width of 1120.
const juce::Rectangle<float> kFieldBounds { 30.0f, 85.72f, 823.1f, 173.35f };

DisplayFeed::Values feedWith (double capturedSeconds, float captureLength, int grains, double bpm = 120.0,
                              bool frozen = false, double sampleRate = kRate)
{
    DisplayFeed::Values feed;
    feed.sampleRate = sampleRate;
    feed.capturedSamples =
        static_cast<int> (std::lround (capturedSeconds * EngineMath::validSampleRate (sampleRate)));
    feed.captureSeconds = captureLength;
    feed.activeGrains = grains;
    feed.hostBpm = bpm;
    feed.frozen = frozen;
    return feed;
}

GranularField::Frame frameAt (float unitScale, GranularField::Controls controls = {})
{
    GranularField::Frame frame;
    frame.fieldBounds = { 4.0f, 4.0f, kFieldBounds.getWidth() * unitScale,
                          kFieldBounds.getHeight() * unitScale };
    frame.unitScale = unitScale;
    frame.controls = controls;
    frame.feed = feedWith (2.31, 4.0f, 7);
    return frame;
}

// The field painted over the dark panel it sits on (pure black with the power off), with a 4-pixel
// margin as the panel's repaint area has.
juce::Image render (GranularField& field, const GranularField::Frame& frame,
                    juce::Colour panel = juce::Colour (0xff0a0e14))
{
    const auto area = frame.fieldBounds.expanded (4.0f).getSmallestIntegerContainer();
    juce::Image image (juce::Image::ARGB, area.getRight(), area.getBottom(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (panel);
    field.paint (g, frame);
    return image;
}

float totalBrightness (const juce::Image& image, juce::Colour background)
{
    auto total = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            total += std::abs (pixel.getFloatRed() - background.getFloatRed()) +
                     std::abs (pixel.getFloatGreen() - background.getFloatGreen()) +
                     std::abs (pixel.getFloatBlue() - background.getFloatBlue());
        }
    return total;
}

// The brightest pixel of an area, by the sum of its channels.
juce::Colour brightestPixel (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour brightest;
    const auto sum = [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); };
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto pixel = image.getPixelAt (x, y); sum (pixel) > sum (brightest))
                brightest = pixel;
    return brightest;
}

// The software renderer, counting the discs filled with a plain colour and the images placed.
class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void setFill (const juce::FillType& fill) override
    {
        solidFill = fill.isColour();
        LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        const auto bounds = path.getBoundsTransformed (transform);
        if (solidFill && std::abs (bounds.getWidth() - bounds.getHeight()) < 0.001f)
            ++solidDiscs;
        LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override
    {
        ++images;
        LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
    }

    int solidDiscs = 0, images = 0;

private:
    bool solidFill = true;
};

struct Drawn
{
    int solidDiscs, images;
};

Drawn countDrawn (GranularField& field, const GranularField::Frame& frame)
{
    juce::Image image (juce::Image::ARGB, 900, 200, true, juce::SoftwareImageType());
    RecordingContext context (image);
    juce::Graphics g (context);
    field.paint (g, frame);
    return { context.solidDiscs, context.images };
}

bool sameParticles (const std::vector<GrainParticle>& a, const std::vector<GrainParticle>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (GrainParticle)) == 0;
}

// How two pictures of the same size differ, channel by channel, inside an area and outside it.
struct PictureDifference
{
    struct Part
    {
        int largest = 0;   // the largest difference of a channel, in levels
        int beyondTwo = 0; // how many pixels differ by more than 2 levels
        double mean = 0.0; // the mean difference of a channel, in levels
    };
    Part inside, outside;
    juce::Image magnified; // the differences, 32 times as bright
};

PictureDifference compare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    PictureDifference result;
    result.magnified = juce::Image (juce::Image::RGB, a.getWidth(), a.getHeight(), true);
    std::array<std::int64_t, 2> sums {}, pixels {};
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const std::array<int, 3> d { std::abs (p.getRed() - q.getRed()),
                                         std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()) };
            const auto bright = [] (int level)
            { return static_cast<juce::uint8> (std::min (255, 32 * level)); };
            result.magnified.setPixelAt (x, y, juce::Colour (bright (d[0]), bright (d[1]), bright (d[2])));

            const auto within = area.contains (x, y);
            auto& part = within ? result.inside : result.outside;
            const auto most = std::max ({ d[0], d[1], d[2] });
            part.largest = std::max (part.largest, most);
            part.beyondTwo += most > 2 ? 1 : 0;
            sums[within ? 0 : 1] += d[0] + d[1] + d[2];
            pixels[within ? 0 : 1] += 3;
        }
    result.inside.mean =
        static_cast<double> (sums[0]) / static_cast<double> (std::max<std::int64_t> (1, pixels[0]));
    result.outside.mean =
        static_cast<double> (sums[1]) / static_cast<double> (std::max<std::int64_t> (1, pixels[1]));
    return result;
}
} // namespace

TEST (GranularFieldParticles, SeedingGivesTheSameLayoutEveryTime)
{
    GranularField first, second;
    ASSERT_EQ (first.getParticles().size(), static_cast<size_t> (GranularField::kParticleCount));
    EXPECT_TRUE (sameParticles (first.getParticles(), second.getParticles()));

    // The fixed seed's draws in record order: particle 0 takes the first fourteen, particle 1 the next.
    juce::Random random (182927377);
    std::array<float, 28> draws {};
    for (auto& draw : draws)
        draw = random.nextFloat();
    const auto& p0 = first.getParticles()[0];
    EXPECT_FLOAT_EQ (p0.centreOffsetX, 0.26f * draws[0] - 0.13f);
    EXPECT_FLOAT_EQ (p0.phaseOffset, juce::MathConstants<float>::twoPi * draws[4]);
    EXPECT_FLOAT_EQ (p0.tint, 2.0f * draws[12] - 1.0f);
    EXPECT_FLOAT_EQ (p0.reverseThreshold, draws[13]);
    EXPECT_FLOAT_EQ (first.getParticles()[1].centreOffsetX, 0.26f * draws[14] - 0.13f);
    for (const auto& point : p0.trail)
        EXPECT_EQ (point, p0.position);

    // Reopening the editor restarts the same picture.
    for (int step = 0; step < 50; ++step)
        first.advanceParticles ({}, 0.033f);
    ASSERT_FALSE (sameParticles (first.getParticles(), second.getParticles()));
    first.seedParticles();
    EXPECT_TRUE (sameParticles (first.getParticles(), second.getParticles()));
    EXPECT_EQ (first.getParticlePhase(), 0.0f);
}

TEST (GranularFieldParticles, TrailKeepsThePreviousPositionsNewestFirst)
{
    GranularField field;
    const auto before = field.getParticles();
    field.advanceParticles ({}, 0.033f);
    const auto once = field.getParticles();
    field.advanceParticles ({}, 0.033f);
    const auto& twice = field.getParticles();
    for (size_t i = 0; i < twice.size(); ++i)
    {
        EXPECT_EQ (twice[i].trail[0], once[i].position);
        EXPECT_EQ (twice[i].trail[1], before[i].position);
        EXPECT_EQ (twice[i].trail[4], before[i].trail[3]);
    }
}

TEST (GranularFieldParticles, FreezeSlowsTheOrbitToNearlyThreeQuarters)
{
    GranularField running, frozen;
    GranularField::Controls controls;
    running.advanceParticles (controls, 0.05f);
    controls.freeze = 1.0f;
    frozen.advanceParticles (controls, 0.05f);
    ASSERT_GT (running.getParticlePhase(), 0.0f);
    EXPECT_FLOAT_EQ (frozen.getParticlePhase(), 0.74f * running.getParticlePhase());
}

TEST (GranularFieldParticles, SyncedRateReplacesTheFreeRate)
{
    GranularField slowFree, fastFree, synced;
    GranularField::Controls controls;
    controls.grainRate = 0.5f;
    slowFree.advanceParticles (controls, 0.05f);
    controls.grainRate = 60.0f;
    fastFree.advanceParticles (controls, 0.05f);
    controls.rateSyncIndex = 4; // "1/32", whatever the free rate is set to
    controls.grainRate = 0.5f;
    synced.advanceParticles (controls, 0.05f);
    EXPECT_GT (fastFree.getParticlePhase(), synced.getParticlePhase());
    EXPECT_GT (synced.getParticlePhase(), slowFree.getParticlePhase());
}

TEST (GranularFieldParticles, StayInsideThePlotAndKeepTheirPhasesBounded)
{
    GranularField::Controls extreme;
    extreme.transform = 100.0f;
    extreme.spread = 100.0f;
    extreme.width = 200.0f;
    extreme.jitter = 100.0f;
    extreme.drift = 100.0f;
    extreme.reverse = 50.0f;
    extreme.grainRate = 60.0f;

    GranularField field;
    for (int step = 0; step < 20000; ++step)
        field.advanceParticles (extreme, 0.08f);

    const auto limit = 32.0f * juce::MathConstants<float>::pi;
    EXPECT_LE (field.getParticlePhase(), limit);
    for (const auto& p : field.getParticles())
    {
        EXPECT_GE (p.position.x, 0.035f);
        EXPECT_LE (p.position.x, 0.965f);
        EXPECT_GE (p.position.y, 0.075f);
        EXPECT_LE (p.position.y, 0.925f);
        EXPECT_LE (p.wobblePhase, limit);
        EXPECT_LE (p.shimmerPhase, limit);
    }
}

TEST (GranularFieldStatus, LineFollowsTheDisplayFeed)
{
    struct Case
    {
        DisplayFeed::Values feed;
        float captureLength;
        const char* expected;
    };
    const Case cases[] = {
        { feedWith (2.31, 4.0f, 7), 4.0f, "CAPTURE 2.3/4.0s  -    7 GRAINS  -  120.0 BPM" },
        { feedWith (3.9, 4.0f, 10), 4.0f, "CAPTURE 3.9/4.0s  -  10 GRAINS  -  120.0 BPM" },
        // Within 0.05 s of the capture length the capture counts as full.
        { feedWith (3.95, 4.0f, 12), 4.0f, "CAPTURE 4.0s  -  12 GRAINS  -  120.0 BPM" },
        // The buffer holds more than a shortened capture length; the line shows the length.
        { feedWith (5.0, 2.0f, 9, 87.5), 2.0f, "CAPTURE 2.0s  -    9 GRAINS  -  87.5 BPM" },
        { feedWith (1.2, 4.0f, 0, 120.0, true), 4.0f, "FROZEN  -    0 GRAINS  -  120.0 BPM" },
        { feedWith (6.0, 8.0f, 96, 174.26, true), 8.0f, "FROZEN  -  96 GRAINS  -  174.3 BPM" },
        // An invalid sample rate counts as 44100 Hz.
        { feedWith (1.0, 4.0f, 3, 120.0, false, 0.0), 4.0f, "CAPTURE 1.0/4.0s  -    3 GRAINS  -  120.0 BPM" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GranularField::statusLine (c.feed, c.captureLength), juce::String (c.expected));
}

TEST (GranularFieldColour, AccentRunsThroughItsFourAnchors)
{
    const std::pair<float, juce::uint32> anchors[] = {
        { 0.0f, 0xff30e0ff },   { 34.0f, 0xff7c52ff },  { 72.0f, 0xffff3ebe },
        { 100.0f, 0xffff912a }, { -20.0f, 0xff30e0ff }, { 180.0f, 0xffff912a },
    };
    for (const auto& [color, expected] : anchors)
        EXPECT_EQ (GranularField::accentColour (color).getARGB(), expected) << "color " << color;
    EXPECT_EQ (GranularField::accentColour (std::nanf ("")).getARGB(), 0xff30e0ffu);
}

TEST (GranularFieldGeometry, PlotAndTimelineOfTheFullSizeField)
{
    const auto layout = GranularField::layoutFor (kFieldBounds, 1.0f);
    const auto expectNear = [] (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), 0.001f);
        EXPECT_NEAR (actual.getY(), expected.getY(), 0.001f);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 0.001f);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 0.001f);
    };
    expectNear (layout.titleRow, { 44.0f, 95.72f, 795.1f, 28.0f });
    expectNear (layout.plot, { 51.0f, 129.72f, 781.1f, 88.35f });
    expectNear (layout.timeline, { 54.0f, 226.07f, 775.1f, 15.0f });

    for (const auto& tiny : { juce::Rectangle<float> (10.0f, 10.0f, 20.0f, 12.0f), juce::Rectangle<float>() })
    {
        const auto small = GranularField::layoutFor (tiny, 1.0f);
        for (const auto& area : { small.titleRow, small.plot, small.timeline })
        {
            EXPECT_GE (area.getWidth(), 0.0f);
            EXPECT_GE (area.getHeight(), 0.0f);
        }
    }
}

TEST (GranularFieldGeometry, TimelineWindowFillAndReadHead)
{
    const juce::Rectangle<float> strip { 54.0f, 226.07f, 775.1f, 15.0f };
    const auto trackStart = 54.0f + 31.0f + 3.0f;
    const auto trackEnd = 54.0f + 775.1f - 31.0f - 3.0f;
    const auto track = trackEnd - trackStart;

    struct Case
    {
        float captureLength, captured, position, drift;
        float windowStart, fillStart, head;
    };
    const Case cases[] = {
        // The whole 8 s range fills the track; half of it captured.
        { 8.0f, 4.0f, 0.0f, 0.0f, trackStart, trackStart + 0.5f * track, trackEnd },
        // Position 0 puts the head at NOW, 100 % at the start of the window.
        { 4.0f, 4.0f, 100.0f, 0.0f, trackEnd - 0.5f * track, trackEnd - 0.5f * track,
          trackEnd - 0.5f * track },
        { 4.0f, 1.0f, 50.0f, 0.0f, trackEnd - 0.5f * track, trackEnd - 0.125f * track,
          trackEnd - 0.25f * track },
        // Nothing captured yet: the fill is empty.
        { 2.0f, 0.0f, 0.0f, 0.0f, trackEnd - 0.25f * track, trackEnd, trackEnd },
    };
    for (const auto& c : cases)
    {
        GranularField::Controls controls;
        controls.captureLength = c.captureLength;
        controls.position = c.position;
        controls.drift = c.drift;
        const auto timeline = GranularField::timelineFor (strip, 1.0f, controls, c.captured, 0.0f);
        EXPECT_NEAR (timeline.trackStart, trackStart, 0.001f);
        EXPECT_NEAR (timeline.trackEnd, trackEnd, 0.001f);
        EXPECT_NEAR (timeline.windowStart, c.windowStart, 0.01f);
        EXPECT_NEAR (timeline.fillStart, c.fillStart, 0.01f);
        EXPECT_NEAR (timeline.head, c.head, 0.01f);
        EXPECT_NEAR (timeline.y, strip.getCentreY(), 0.001f);
    }

    // Drift swings the head with the orbit phase, but never out of the window.
    GranularField::Controls drifting;
    drifting.position = 0.0f;
    drifting.drift = 100.0f;
    const auto swungBack = GranularField::timelineFor (strip, 1.0f, drifting, 4.0f, -5.0f);
    const auto swungForward = GranularField::timelineFor (strip, 1.0f, drifting, 4.0f, 5.0f);
    EXPECT_LT (swungBack.head, trackEnd - 1.0f);
    EXPECT_FLOAT_EQ (swungForward.head, trackEnd);
}

TEST (GranularFieldPainting, DensityAndFeedbackSetTheDrawnParticlesAndTrails)
{
    const std::pair<float, int> densities[] = { { 1.0f, 9 }, { 2.0f, 16 }, { 6.0f, 44 } };
    GranularField field;
    for (int step = 0; step < 10; ++step)
        field.advanceParticles ({}, 0.033f);

    // Each particle fills its white heart and places its glow and the glow's core; the rest of the
    // field draws the same whatever the density.
    std::optional<Drawn> rest;
    for (const auto& [density, particles] : densities)
    {
        EXPECT_EQ (GranularField::visibleParticleCount (density), particles);
        auto frame = frameAt (1.0f);
        frame.controls.density = density;

        // At or below 2 % feedback no trail dot is placed; above it each particle places five.
        frame.controls.feedback = 0.0f;
        const auto withoutFeedback = countDrawn (field, frame);
        const Drawn others { withoutFeedback.solidDiscs - particles, withoutFeedback.images - 2 * particles };
        if (! rest)
            rest = others;
        EXPECT_EQ (others.solidDiscs, rest->solidDiscs) << "density " << density;
        EXPECT_EQ (others.images, rest->images) << "density " << density;

        frame.controls.feedback = 2.0f;
        EXPECT_EQ (countDrawn (field, frame).images, withoutFeedback.images) << "density " << density;
        frame.controls.feedback = 2.5f;
        const auto withTrails = countDrawn (field, frame);
        EXPECT_EQ (withTrails.images, withoutFeedback.images + 5 * particles) << "density " << density;
        EXPECT_EQ (withTrails.solidDiscs, withoutFeedback.solidDiscs) << "density " << density;
    }
}

TEST (GranularFieldPainting, PowerOffLeavesTheBlackPanelUntouched)
{
    GranularField field;
    for (const auto level : { 0.0f, 0.002f })
    {
        auto frame = frameAt (1.0f);
        frame.powerLevel = level;
        frame.clearFlash = 1.0f;
        const auto image = render (field, frame, juce::Colours::black);
        EXPECT_EQ (totalBrightness (image, juce::Colours::black), 0.0f) << "power level " << level;
        if (level == 0.0f)
            saveScreenshot (image, "granular-field-power-off.png");
    }
}

TEST (GranularFieldPainting, PowerLevelDimsTheWholeField)
{
    GranularField field;
    auto frame = frameAt (1.0f);
    const auto background = juce::Colour (0xff0a0e14);
    const auto full = totalBrightness (render (field, frame), background);
    frame.powerLevel = 0.5f;
    const auto half = totalBrightness (render (field, frame), background);
    ASSERT_GT (full, 0.0f);
    EXPECT_GT (half, 0.3f * full);
    EXPECT_LT (half, 0.7f * full);
}

TEST (GranularFieldPainting, FrozenStatusTakesTheBrightenedAccent)
{
    GranularField field;
    auto frame = frameAt (1.0f);
    frame.controls.color = 100.0f; // orange: red above blue, where the plain status grey is bluish
    const auto layout = GranularField::layoutFor (frame.fieldBounds, frame.unitScale);
    const auto statusArea =
        layout.titleRow.withTrimmedLeft (0.5f * layout.titleRow.getWidth()).toNearestInt();

    const auto plain = brightestPixel (render (field, frame), statusArea);
    EXPECT_GT (plain.getBlue(), plain.getRed());
    frame.feed.frozen = true;
    const auto frozen = brightestPixel (render (field, frame), statusArea);
    EXPECT_GT (frozen.getRed(), frozen.getBlue() + 100);
}

// Pictures of the field for review, each also checked to show a lit field.
TEST (GranularFieldPainting, PicturesForReview)
{
    struct Picture
    {
        const char* fileName;
        GranularField::Controls controls;
        DisplayFeed::Values feed;
        float unitScale;
    };
    auto frozenFeed = feedWith (2.31, 4.0f, 7);
    frozenFeed.frozen = true;
    auto frozenControls = GranularField::Controls {};
    frozenControls.freeze = 1.0f;
    const Picture pictures[] = {
        { "granular-field-defaults.png", {}, feedWith (2.31, 4.0f, 7), 1.0f },
        { "granular-field-deep-space.png", EditorPictures::factoryPresetControls ("Deep Space"),
          feedWith (8.0, 8.0f, 23, 96.0), 1.0f },
        { "granular-field-frozen.png", frozenControls, frozenFeed, 1.0f },
        { "granular-field-event-horizon-150.png", EditorPictures::factoryPresetControls ("Event Horizon"),
          feedWith (3.0, 8.0f, 41), 1.5f },
    };
    for (const auto& picture : pictures)
    {
        GranularField field;
        for (int step = 0; step < 90; ++step)
            field.advanceParticles (picture.controls, 0.033f);
        auto frame = frameAt (picture.unitScale, picture.controls);
        frame.feed = picture.feed;
        const auto image = render (field, frame);
        EXPECT_GT (totalBrightness (image, juce::Colour (0xff0a0e14)), 1000.0f) << picture.fileName;
        saveScreenshot (image, picture.fileName);
    }
}

// One NaN from the host must not stop the animation: each value the field reads is taken as the
// engine takes it, and the next finite value moves the particles again.
TEST (GranularFieldParticles, ANaNThenAFiniteValueKeepsEveryPhaseFinite)
{
    const Param readByTheField[] = { Param::transform, Param::grainSize, Param::grainRate,
                                     Param::density,   Param::position,  Param::jitter,
                                     Param::drift,     Param::reverse,   Param::spread,
                                     Param::feedback,  Param::smooth,    Param::captureLength,
                                     Param::width,     Param::color,     Param::freeze,
                                     Param::rateSync };
    const auto isFinite = [] (const GranularField& field)
    {
        if (! std::isfinite (field.getParticlePhase()))
            return false;
        for (const auto& p : field.getParticles())
            if (! std::isfinite (p.position.x) || ! std::isfinite (p.position.y) ||
                ! std::isfinite (p.wobblePhase) || ! std::isfinite (p.shimmerPhase))
                return false;
        return true;
    };

    for (const auto param : readByTheField)
    {
        const auto& spec = specOf (param);
        SCOPED_TRACE (spec.id);
        auto raw = std::numeric_limits<float>::quiet_NaN();
        const auto read = [&raw, param] (Param asked)
        { return asked == param ? raw : specOf (asked).defaultValue; };

        GranularField field;
        field.advanceParticles (GranularField::Controls::read (read), 0.033f);
        EXPECT_TRUE (isFinite (field)) << "after the NaN";

        raw = spec.end;
        const auto phaseBefore = field.getParticlePhase();
        field.advanceParticles (GranularField::Controls::read (read), 0.033f);
        EXPECT_TRUE (isFinite (field)) << "after the finite value";
        EXPECT_NE (field.getParticlePhase(), phaseBefore) << "the animation moves on";
    }
}

// The field painted from images looks as it did when every glow was a gradient fill: the references
// were rendered by that painting, from the same seeded particles after the same steps. The test run
// keeps the new pictures and their differences, magnified, for review.
TEST (GranularFieldPainting, MatchesTheGradientPaintedReferences)
{
    struct Reference
    {
        const char* fileName;
        GranularField::Controls controls;
        float unitScale;
    };
    auto busy = GranularField::Controls {};
    busy.density = 6.0f;
    busy.feedback = 50.0f;
    auto horizon = EditorPictures::factoryPresetControls ("Event Horizon");
    horizon.density = 6.0f;
    const Reference references[] = {
        { "granular-field-reference-100.png", busy, 1.0f },
        { "granular-field-reference-150.png", busy, 1.5f },
        { "granular-field-reference-event-horizon-150.png", horizon, 1.5f },
    };
    for (const auto& reference : references)
    {
        SCOPED_TRACE (reference.fileName);
        GranularField field;
        for (int step = 0; step < 75; ++step)
            field.advanceParticles (reference.controls, 0.033f);
        auto frame = frameAt (reference.unitScale, reference.controls);
        frame.feed = feedWith (3.0, 8.0f, 41);
        const auto image = render (field, frame);
        saveScreenshot (image, reference.fileName);

        const auto expected = juce::ImageFileFormat::loadFrom (
            juce::File (ORVANE_TEST_FIXTURES).getChildFile (reference.fileName));
        ASSERT_TRUE (expected.isValid());
        ASSERT_EQ (expected.getBounds(), image.getBounds());
        const auto difference = compare (image, expected, field.particleArea (frame));
        saveScreenshot (difference.magnified, juce::String ("difference-") + reference.fileName);
        // Away from the particles the pictures agree within 2 levels. The moving glows are placed within
        // an eighth of a pixel of their place, and the framework's radial gradients step three times
        // a pixel, so a glow's pixel may land one step of its gradient away: up to 16 levels in the
        // smallest and brightest glows, and less than half a level on average.
        EXPECT_LE (difference.outside.largest, 2)
            << difference.outside.beyondTwo << " pixels away from the particles";
        EXPECT_LE (difference.inside.largest, 16);
        EXPECT_LT (difference.inside.mean, 0.5);
    }
}
