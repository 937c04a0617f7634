// What the main panel asks to have repainted after a change and one tick of its timer: a picture of
// the screen that redraws only those areas, as a window does, must then show what a full paint shows.

#include "PanelFixture.h"

namespace
{
// Collects the areas the panel asks to have repainted, and redraws only them into its picture.
class RepaintedScreen : public juce::CachedComponentImage
{
public:
    explicit RepaintedScreen (juce::Component& componentToWatch)
        : component (componentToWatch)
        , screen (component.createComponentSnapshot (component.getLocalBounds()))
    {
    }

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
        if (screen.getBounds() != component.getLocalBounds())
            screen = screen.rescaled (component.getWidth(), component.getHeight());
        juce::Graphics g (screen);
        g.reduceClipRegion (dirty);
        component.paintEntireComponent (g, true);
        dirty.clear();
        return screen;
    }

private:
    juce::Component& component;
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
} // namespace
