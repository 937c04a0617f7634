// What the main panel asks to have repainted after a change and one tick of its timer: a picture of
// the screen that redraws only those areas, as a window does, must then show what a full paint shows.

#include "PanelFixture.h"

#include <utility>

namespace
{
// Collects the areas the panel asks to have repainted, and redraws only them into its picture, as the
// window does: each area grown to whole device pixels. The window's units are `scale` device pixels
// wide; a component with a parent sits where it is in the parent, as the panel sits below the menu
// bar, and one on the desktop is the window.
class RepaintedScreen : public juce::CachedComponentImage
{
public:
    explicit RepaintedScreen (juce::Component& componentToWatch, float scale = 1.0f)
        : component (componentToWatch)
        , deviceScale (scale)
        , screen (fullPaint())
    {
    }

    // What was asked for since the last redraw.
    const juce::RectangleList<int>& dirtyAreas() const noexcept { return dirty; }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        dirty.add (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        dirty.add (area);
        return true;
    }
    void releaseResources() override {}

    // The picture after redrawing what was asked for since the last call.
    const juce::Image& redrawDirtyAreas()
    {
        if (screen.getBounds() != deviceBounds())
            screen = screen.rescaled (deviceBounds().getWidth(), deviceBounds().getHeight());
        juce::RectangleList<int> deviceAreas;
        for (const auto& area : dirty)
            deviceAreas.add (toDevice (area));
        juce::Graphics g (screen);
        g.reduceClipRegion (deviceAreas);
        paintPlaced (g);
        dirty.clear();
        return screen;
    }

    // The whole component painted afresh, as the picture should show it.
    juce::Image fullPaint() const
    {
        juce::Image image (juce::Image::RGB, deviceBounds().getWidth(), deviceBounds().getHeight(), true);
        juce::Graphics g (image);
        paintPlaced (g);
        return image;
    }

private:
    juce::Point<int> origin() const
    {
        return component.getParentComponent() != nullptr ? component.getPosition() : juce::Point<int>();
    }

    juce::Rectangle<int> toDevice (juce::Rectangle<int> area) const
    {
        return ((area + origin()).toFloat() * deviceScale).getSmallestIntegerContainer();
    }

    juce::Rectangle<int> deviceBounds() const
    {
        return { toDevice (component.getLocalBounds()).getRight(),
                 toDevice (component.getLocalBounds()).getBottom() };
    }

    void paintPlaced (juce::Graphics& g) const
    {
        g.addTransform (juce::AffineTransform::scale (deviceScale));
        g.setOrigin (origin());
        component.paintEntireComponent (g, true);
    }

    juce::Component& component;
    float deviceScale;
    juce::Image screen;
    juce::RectangleList<int> dirty;
};

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

// Where a change shows on the panel.
enum class Affected
{
    sections,
    transformSection,
    wholePanel
};

// A parameter moved from one value to another, then the panel set to a width (at its aspect ratio).
struct RepaintCase
{
    const char* name;
    Param param;
    float from, to;
    int width;
    Affected affected;
};

juce::Rectangle<int> areaOf (Affected affected, const OrvaneGUI& gui)
{
    const auto& layout = gui.getLayout();
    switch (affected)
    {
        case Affected::sections:
            return layout.grainEngineBounds.getUnion (layout.finishingBounds)
                .getUnion (layout.transformBounds)
                .toNearestInt();
        case Affected::transformSection:
            return layout.transformBounds.toNearestInt();
        case Affected::wholePanel:
            break;
    }
    return gui.getLocalBounds();
}

class PanelRepaint : public PanelFixture, public ::testing::WithParamInterface<RepaintCase>
{
};

TEST_P (PanelRepaint, OneTickRedrawsWhatTheChangeShowsIn)
{
    const auto& change = GetParam();
    set (change.param, change.from);
    panel->timerCallback();

    auto* screen = new RepaintedScreen (*panel);
    panel->setCachedComponentImage (screen);
    const auto shownBefore = screen->redrawDirtyAreas().createCopy();

    set (change.param, change.to);
    panel->setSize (change.width, juce::roundToInt (static_cast<float> (change.width) * kHeight / kWidth));
    panel->timerCallback();
    const auto& shownAfter = screen->redrawDirtyAreas();
    const auto fullPaint = panel->createComponentSnapshot (panel->getLocalBounds());

    const auto area = areaOf (change.affected, *panel);
    if (shownBefore.getBounds() == fullPaint.getBounds())
        EXPECT_GT (differingPixels (shownBefore, fullPaint, area), 1000) << "the change shows";
    else
        EXPECT_EQ (area, fullPaint.getBounds());
    EXPECT_EQ (differingPixels (shownAfter, fullPaint, panel->getLocalBounds()), 0)
        << "nothing stale is left";

    panel->setCachedComponentImage (nullptr);
}

const RepaintCase kRepaintCases[] = {
    { "PowerOff", Param::power, 1.0f, 0.0f, 1120, Affected::sections },
    // Power-on brightens over ticks; nothing but the timer repaints the knobs' arcs and the captions.
    { "PowerOn", Param::power, 0.0f, 1.0f, 1120, Affected::sections },
    { "ColorUp", Param::color, 0.0f, 100.0f, 1120, Affected::transformSection },
    { "TransformUp", Param::transform, 0.0f, 100.0f, 1120, Affected::transformSection },
    { "Resize", Param::power, 1.0f, 1.0f, 840, Affected::wholePanel },
};

INSTANTIATE_TEST_SUITE_P (Changes, PanelRepaint, ::testing::ValuesIn (kRepaintCases),
                          [] (const ::testing::TestParamInfo<RepaintCase>& testCase)
                          { return testCase.param.name; });

using PanelTicks = PanelFixture;

// While nothing but the particles moves, a tick repaints where they were and are, and the field's
// status and timeline rows; the rest of the field and of the panel stay as they are, yet nothing stale
// is left on the screen.
TEST_F (PanelTicks, MovingParticlesRepaintOnlyTheirPartOfTheField)
{
    panel->stopTimer();
    set (Param::density, 6.0f);
    set (Param::feedback, 50.0f);
    panel->timerCallback();

    auto* screen = new RepaintedScreen (*panel);
    panel->setCachedComponentImage (screen);
    screen->redrawDirtyAreas();
    const auto& layout = panel->getLayout();
    const auto field = layout.fieldBounds.toNearestInt().expanded (4);
    for (int tick = 0; tick < 5; ++tick)
    {
        panel->timerCallback();
        juce::Image asked (juce::Image::RGB, panel->getWidth(), panel->getHeight(), true);
        {
            juce::Graphics g (asked);
            g.reduceClipRegion (screen->dirtyAreas());
            g.fillAll (juce::Colours::white);
        }
        const auto black = juce::Image (juce::Image::RGB, panel->getWidth(), panel->getHeight(), true);
        const auto inField = differingPixels (asked, black, field);
        EXPECT_GT (inField, 0) << "tick " << tick;
        EXPECT_EQ (differingPixels (asked, black, panel->getLocalBounds()), inField)
            << "tick " << tick << ": nothing outside the field";
        EXPECT_LT (inField, 3 * field.getWidth() * field.getHeight() / 4) << "tick " << tick;

        const auto& shown = screen->redrawDirtyAreas();
        const auto fullPaint = panel->createComponentSnapshot (panel->getLocalBounds());
        EXPECT_EQ (differingPixels (shown, fullPaint, panel->getLocalBounds()), 0) << "tick " << tick;
    }
    panel->setCachedComponentImage (nullptr);
}

// The display's scale and the panel's place below the menu bar, at the smallest and largest widths.
struct ScaledCase
{
    const char* name;
    float scale;
    int width, originY;
};

class ScaledPanelTicks : public PanelFixture, public ::testing::WithParamInterface<ScaledCase>
{
};

// With every particle shown with its longest trail and widest glow, the areas the ticks repaint leave
// the scaled screen as a full paint shows it.
TEST_P (ScaledPanelTicks, RepaintedAreasLeaveNothingStale)
{
    const auto& scaled = GetParam();
    panel->stopTimer();
    panel->setSize (scaled.width, juce::roundToInt (static_cast<float> (scaled.width) * kHeight / kWidth));
    for (const auto& [param, value] : { std::pair { Param::density, 6.0f },
                                        { Param::feedback, 100.0f },
                                        { Param::grainSize, 800.0f },
                                        { Param::smooth, 100.0f },
                                        { Param::drift, 100.0f },
                                        { Param::jitter, 100.0f } })
        set (param, value);
    panel->timerCallback();

    juce::Component window;
    window.setSize (panel->getWidth(), scaled.originY + panel->getHeight());
    window.addAndMakeVisible (*panel);
    panel->setTopLeftPosition (0, scaled.originY);

    auto* screen = new RepaintedScreen (*panel, scaled.scale);
    panel->setCachedComponentImage (screen);
    for (int tick = 0; tick < 12; ++tick)
    {
        panel->timerCallback();
        const auto& shown = screen->redrawDirtyAreas();
        const auto fullPaint = screen->fullPaint();
        EXPECT_EQ (differingPixels (shown, fullPaint, fullPaint.getBounds()), 0) << "tick " << tick;
    }
    panel->setCachedComponentImage (nullptr);
}

const auto scaledCaseName = [] (const ::testing::TestParamInfo<ScaledCase>& testCase)
{ return testCase.param.name; };

// The panel's top left on a whole device pixel.
const ScaledCase kScaledCases[] = {
    { "Smallest150", 1.5f, 560, 30 },
    { "Largest200", 2.0f, 1840, 99 },
    { "Default125", 1.25f, 1120, 60 },
};
INSTANTIATE_TEST_SUITE_P (WholeDevicePixels, ScaledPanelTicks, ::testing::ValuesIn (kScaledCases),
                          scaledCaseName);

// A menu bar whose height is no whole number of device pixels puts the panel's top left between
// two: 30 units at 125 % and 99 at 150 % (the smallest and largest editors' bars); at 133.33 % the
// scale itself is no exact fraction, and 45 units land a hair off a pixel. The glows are placed on
// whole device pixels all the same: an image the framework resampled would differ wherever a repaint
// area cuts through it.
const ScaledCase kBetweenDevicePixelsCases[] = {
    { "Smallest125", 1.25f, 560, 30 },
    { "Largest150", 1.5f, 1840, 99 },
    { "Odd13333", 1.3333f, 1120, 45 },
};
INSTANTIATE_TEST_SUITE_P (BetweenDevicePixels, ScaledPanelTicks,
                          ::testing::ValuesIn (kBetweenDevicePixelsCases), scaledCaseName);
} // namespace
