// What a plain LV2 host such as Ardour or jalv sees of the plug-in: parameter values arrive only as
// messages from the plug-in, and factory presets come from the bundle's description.

#include "host/BareLv2Host.h"
#include "host/BundlePaths.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The plain values the plug-in itself holds, from its state document.
std::map<std::string, float> valuesInState (const juce::XmlElement& state)
{
    std::map<std::string, float> values;
    for (const auto* param : state.getChildWithTagNameIterator ("PARAM"))
        values[param->getStringAttribute ("id").toStdString()] =
            static_cast<float> (param->getDoubleAttribute ("value"));
    return values;
}

// Every described parameter was announced, with the value the plug-in holds.
void expectAnnouncesEveryValue (BareLv2Host& host, const std::map<std::string, float>& announced)
{
    const auto state = host.savePluginStateXml();
    ASSERT_NE (state, nullptr);
    const auto held = valuesInState (*state);
    const auto described = host.describedParameterIds();
    ASSERT_FALSE (described.empty());
    for (const auto& id : described)
    {
        SCOPED_TRACE (id);
        ASSERT_EQ (announced.count (id), 1u);
        EXPECT_FLOAT_EQ (announced.at (id), held.at (id));
    }
}

class Lv2HostMessages : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (host.isReady()); }

    BareLv2Host host { lv2BundlePath, kLv2Uri };
};
} // namespace

TEST_F (Lv2HostMessages, AnnounceEveryValueOnceRunning)
{
    expectAnnouncesEveryValue (host, host.run());
    EXPECT_TRUE (host.run().empty()) << "nothing changed since";
}

TEST_F (Lv2HostMessages, AnnounceEveryValueAfterAStateRestore)
{
    BareLv2Host source { lv2BundlePath, kLv2Uri };
    ASSERT_TRUE (source.isReady());
    source.setParameter ("transform", 80.0f);
    source.setParameter ("density", 5.0f);
    source.run();
    auto* saved = source.saveState();
    ASSERT_NE (saved, nullptr);

    host.run();
    host.restoreState (*saved);
    lilv_state_free (saved);
    const auto announced = host.run();
    expectAnnouncesEveryValue (host, announced);
    EXPECT_FLOAT_EQ (announced.at ("transform"), 80.0f);
    EXPECT_FLOAT_EQ (announced.at ("density"), 5.0f);
}
// Each listed preset loads the factory preset of its label as the preset menu does: the name is
// current and unmodified, power and output stay, and the host sees every resulting value.
TEST_F (Lv2HostMessages, ListFactoryPresetsThatLoadAsFromThePresetMenu)
{
    const auto presets = host.findPresets();
    EXPECT_EQ (presets.size(), 14u);

    host.setParameter ("output", -6.0f);
    host.setParameter ("power", 0.0f);
    host.run();

    for (const auto& [label, uri] : presets)
    {
        SCOPED_TRACE (label);
        host.loadPreset (uri);
        const auto announced = host.run();
        expectAnnouncesEveryValue (host, announced);

        const auto state = host.savePluginStateXml();
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getStringAttribute ("uiCurrentPresetName").toStdString(), label);
        EXPECT_EQ (state->getIntAttribute ("uiCurrentPresetModified"), 0);
        EXPECT_FLOAT_EQ (announced.at ("output"), -6.0f);
        EXPECT_FLOAT_EQ (announced.at ("power"), 0.0f);
    }
}
