#pragma once

#include <juce_core/juce_core.h>
#include <lilv/lilv.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wpedantic")
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <map>
#include <memory>
#include <string>
#include <vector>

// Hosts the LV2 bundle through lilv alone, the way Ardour and jalv do: the plug-in's parameters are
// patch properties, so their values reach this host only as patch:Set messages on the plug-in's
// output port. Runs blocks of 512 silent samples at 48 kHz.
class BareLv2Host
{
public:
    BareLv2Host (const juce::String& bundlePath, const juce::String& pluginUri);
    ~BareLv2Host();

    bool isReady() const noexcept { return instance != nullptr; }

    // Sends a patch:Set with the plain value at the start of the next block.
    void setParameter (const std::string& parameterId, float plainValue);

    // Runs one block; returns the values the plug-in announced in it, by parameter ID.
    std::map<std::string, float> run();

    // The factory presets the bundle lists, by label, with their URIs.
    std::map<std::string, std::string> findPresets() const;
    void loadPreset (const std::string& presetUri);

    // The plug-in's state as lilv saves it, and restoring one.
    LilvState* saveState();
    void restoreState (const LilvState& state);

    // The plug-in's own state document, taken through the LV2 state interface.
    std::unique_ptr<juce::XmlElement> savePluginStateXml();

    // The parameter IDs the description lists as writable patch properties.
    std::vector<std::string> describedParameterIds() const;

private:
    LV2_URID map (const std::string& uri);
    const char* unmap (LV2_URID urid) const;
    std::string parameterUri (const std::string& parameterId) const;

    std::string pluginUri;
    std::vector<std::string> uris;
    LV2_URID_Map mapFeatureData {};
    LV2_URID_Unmap unmapFeatureData {};
    std::int32_t maxBlockLength = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureStorage;
    std::vector<const LV2_Feature*> features;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    std::vector<std::vector<float>> audioBuffers;
    std::vector<float> controlValues;
    std::vector<std::uint64_t> inputEvents, outputEvents;
    std::vector<std::pair<std::string, float>> pendingSets;
};
