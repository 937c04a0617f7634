/*
 * Hosts one LV2 plug-in through lilv with a small feature set: a URID map and unmap backed by a
 * vector, the maximum block length as an option, and bounded block length. The constructor loads
 * the bundle, instantiates the plug-in at 48 kHz, connects each audio, control and atom port to a
 * buffer it owns, and activates it. setParameter only queues values; run() forges them into
 * patch:Set events, runs one 512-sample block and collects the float patch:Set messages the
 * plug-in wrote back. Presets and snapshots go through lilv's state API, while savePluginStateXml
 * calls the plug-in's state interface itself and decodes the one string property it keeps.
 */
#include "host/BareLv2Host.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The warnings switched off here apply only to the LV2 utility headers between the two macros.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wold-style-cast", "-Wcast-align", "-Wsign-conversion", "-Wconversion",
                                     "-Wzero-as-null-pointer-constant", "-Wpedantic", "-Wparentheses")
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>

namespace
{
// The rate the instance is created at.
constexpr double kSampleRate = 48000.0;
// Each run() processes exactly this many frames, and each audio port's buffer holds this many
// samples.
constexpr std::uint32_t kBlockSize = 512;
// Bytes for each atom sequence. They are held as uint64_t elements, 8192 of them, so the buffers
// keep the 64-bit alignment that LV2 atoms need.
constexpr std::size_t kEventBufferBytes = 65536;

// Frees a lilv node when it leaves scope. Copying is deleted so that each node is freed exactly
// once.
struct OwnedNode
{
    explicit OwnedNode (LilvNode* n)
        : node (n)
    {
    }
    ~OwnedNode() { lilv_node_free (node); }
    OwnedNode (const OwnedNode&) = delete;
    OwnedNode& operator= (const OwnedNode&) = delete;
    LilvNode* node;
};
} // namespace

BareLv2Host::BareLv2Host (const juce::String& bundlePath, const juce::String& uri)
    : pluginUri (uri.toStdString())
{
    // The map and unmap callbacks are captureless lambdas, so they convert to the C function
    // pointers LV2 expects. The handle carries this object back to them.
    mapFeatureData = { this, [] (LV2_URID_Map_Handle handle, const char* text)
                       { return static_cast<BareLv2Host*> (handle)->map (text); } };
    unmapFeatureData = { this, [] (LV2_URID_Unmap_Handle handle, LV2_URID urid)
                         { return static_cast<const BareLv2Host*> (handle)->unmap (urid); } };

    // JUCE's LV2 wrapper requires the largest block the host will run.
    maxBlockLength = static_cast<std::int32_t> (kBlockSize);
    // One instance-scoped option points at the member maxBlockLength, typed atom:Int. The
    // zero-filled entry after it ends the list, as LV2 options arrays require.
    options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t),
                  map (LV2_ATOM__Int), &maxBlockLength },
                {} };

    // boundedBlockLength carries no data; its presence alone is the promise that blocks never
    // exceed maxBlockLength.
    featureStorage = { { LV2_URID__map, &mapFeatureData },
                       { LV2_URID__unmap, &unmapFeatureData },
                       { LV2_OPTIONS__options, options.data() },
                       { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
    // features stores addresses of featureStorage's elements and of options' data, so neither
    // vector may grow or be reassigned after this point.
    for (const auto& feature : featureStorage)
        features.push_back (&feature);
    // LV2 feature arrays end with a null pointer.
    features.push_back (nullptr);

    world = lilv_world_new();
    const auto bundleUri = "file://" + juce::File::addTrailingSeparator (bundlePath);
    const OwnedNode bundle (lilv_new_uri (world, bundleUri.toRawUTF8()));
    lilv_world_load_bundle (world, bundle.node);
    const OwnedNode pluginNode (lilv_new_uri (world, pluginUri.c_str()));
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginNode.node);
    // When the bundle does not describe the URI, or instantiation fails below, the constructor
    // returns early with instance still null, and isReady() reports false.
    if (plugin == nullptr)
        return;

    instance = lilv_plugin_instantiate (plugin, kSampleRate, features.data());
    if (instance == nullptr)
        return;

    const OwnedNode audioPort (lilv_new_uri (world, LV2_CORE__AudioPort));
    const OwnedNode controlPort (lilv_new_uri (world, LV2_CORE__ControlPort));
    const OwnedNode atomPort (lilv_new_uri (world, LV2_ATOM__AtomPort));
    const OwnedNode inputPort (lilv_new_uri (world, LV2_CORE__InputPort));

    // Per-port vectors are indexed by port index, so a port's buffer is simply found at its own
    // index. Only audio ports get a non-empty entry in audioBuffers.
    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    audioBuffers.resize (numPorts);
    controlValues.resize (numPorts);
    inputEvents.resize (kEventBufferBytes / sizeof (std::uint64_t));
    outputEvents.resize (kEventBufferBytes / sizeof (std::uint64_t));
    for (std::uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        if (lilv_port_is_a (plugin, port, audioPort.node))
        {
            // Input and output audio ports both start as 512 zeros. Nothing refills the inputs, so
            // the plug-in always hears silence.
            audioBuffers[index].assign (kBlockSize, 0.0f);
            lilv_instance_connect_port (instance, index, audioBuffers[index].data());
        }
        else if (lilv_port_is_a (plugin, port, controlPort.node))
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            // A control port starts at the default from its described range, or at 0 when none is
            // given. The node is freed once it has been read.
            controlValues[index] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            // controlValues is never resized after this loop, so the address handed to the plug-in
            // stays valid.
            lilv_instance_connect_port (instance, index, &controlValues[index]);
        }
        else if (lilv_port_is_a (plugin, port, atomPort.node))
        {
            // Atom ports described as inputs share inputEvents; every other atom port shares
            // outputEvents.
            auto& events = lilv_port_is_a (plugin, port, inputPort.node) ? inputEvents : outputEvents;
            lilv_instance_connect_port (instance, index, events.data());
        }
    }
    // Activation comes only after every port the loop recognises has been connected.
    lilv_instance_activate (instance);
}

BareLv2Host::~BareLv2Host()
{
    // The instance is deactivated and freed only if it was created. The world always exists,
    // because the constructor creates it first.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (world);
}

LV2_URID BareLv2Host::map (const std::string& uri)
{
    // A linear search: a URI's ID is its index plus one, so 0, which is not a valid URID, is never
    // handed out. E.g. the first URI mapped gets 1; mapping it again returns 1, and a new URI gets
    // uris.size() after the push.
    const auto found = std::find (uris.begin(), uris.end(), uri);
    if (found != uris.end())
        return static_cast<LV2_URID> (found - uris.begin()) + 1;
    uris.push_back (uri);
    return static_cast<LV2_URID> (uris.size());
}

const char* BareLv2Host::unmap (LV2_URID urid) const
{
    // The inverse of map: IDs outside 1 to uris.size(), including 0, give null.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

std::string BareLv2Host::parameterUri (const std::string& parameterId) const
{
    // E.g. "transform" becomes the plug-in URI followed by ":transform", the same prefix that
    // run() and describedParameterIds strip off.
    return pluginUri + ":" + parameterId;
}

void BareLv2Host::setParameter (const std::string& parameterId, float plainValue)
{
    // Nothing reaches the plug-in before the next run(); two sets of the same parameter are both
    // sent, in queue order.
    pendingSets.emplace_back (parameterId, plainValue);
}

std::map<std::string, float> BareLv2Host::run()
{
    LV2_Atom_Forge forge;
    // The forge maps the URIs it needs through this host's own map, so its type IDs match the ones
    // compared below.
    lv2_atom_forge_init (&forge, &mapFeatureData);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (inputEvents.data()),
                               kEventBufferBytes);
    LV2_Atom_Forge_Frame sequenceFrame;
    // Every pending set becomes one event at frame 0 inside a single sequence, written into
    // inputEvents.
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    for (const auto& [parameterId, value] : pendingSets)
    {
        LV2_Atom_Forge_Frame objectFrame;
        lv2_atom_forge_frame_time (&forge, 0);
        // Each event is a patch:Set object: patch:property holds the parameter's URID, and
        // patch:value holds the plain value as a float.
        lv2_atom_forge_object (&forge, &objectFrame, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (parameterUri (parameterId)));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &objectFrame);
    }
    // Popping the outer frame writes the sequence's final size. The queue is cleared so the next
    // block sends nothing new.
    lv2_atom_forge_pop (&forge, &sequenceFrame);
    pendingSets.clear();

    // An output port is handed over as a chunk whose size is the space the plug-in may fill.
    auto* output = reinterpret_cast<LV2_Atom_Sequence*> (outputEvents.data());
    // This reset runs before every block, because the plug-in overwrote the type and size with its
    // own sequence during the previous run. E.g. the size here is 65536 minus the 8-byte atom
    // header, so 65528 bytes.
    output->atom.type = map (LV2_ATOM__Chunk);
    output->atom.size = static_cast<std::uint32_t> (kEventBufferBytes - sizeof (LV2_Atom));

    lilv_instance_run (instance, kBlockSize);

    std::map<std::string, float> announced;
    const auto prefix = pluginUri + ":";
    for (auto* event = lv2_atom_sequence_begin (&output->body);
         ! lv2_atom_sequence_is_end (&output->body, output->atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        // Only objects of type patch:Set are read; any other message the plug-in sends is skipped.
        if (event->body.type != map (LV2_ATOM__Object))
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != map (LV2_PATCH__Set))
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);
        // A message counts only when its property is a URID and its value a float.
        if (property == nullptr || value == nullptr || property->type != map (LV2_ATOM__URID) ||
            value->type != map (LV2_ATOM__Float))
            continue;

        const std::string propertyUri = unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
        // rfind with position 0 is a starts-with test. A later message for the same ID overwrites
        // an earlier one in the map.
        if (propertyUri.rfind (prefix, 0) == 0)
            announced[propertyUri.substr (prefix.size())] =
                reinterpret_cast<const LV2_Atom_Float*> (value)->body;
    }
    return announced;
}

std::map<std::string, std::string> BareLv2Host::findPresets() const
{
    const OwnedNode presetClass (lilv_new_uri (world, LV2_PRESETS__Preset));
    const OwnedNode label (lilv_new_uri (world, LILV_NS_RDFS "label"));

    std::map<std::string, std::string> presets;
    // The presets are the resources related to the plug-in as presets:Preset. Each one is loaded
    // so that its rdfs:label can be read.
    auto* related = lilv_plugin_get_related (plugin, presetClass.node);
    LILV_FOREACH (nodes, it, related)
    {
        const auto* preset = lilv_nodes_get (related, it);
        lilv_world_load_resource (world, preset);
        auto* name = lilv_world_get (world, preset, label.node, nullptr);
        // Results are keyed by label, so a preset without a label is stored under an empty key,
        // and duplicate labels keep only the last URI seen.
        presets[name != nullptr ? lilv_node_as_string (name) : ""] = lilv_node_as_uri (preset);
        lilv_node_free (name);
    }
    lilv_nodes_free (related);
    return presets;
}

void BareLv2Host::loadPreset (const std::string& presetUri)
{
    const OwnedNode preset (lilv_new_uri (world, presetUri.c_str()));
    // The state is built from the preset's description in the world. A URI lilv cannot turn into a
    // state leaves the plug-in untouched.
    auto* state = lilv_state_new_from_world (world, &mapFeatureData, preset.node);
    if (state == nullptr)
        return;
    restoreState (*state);
    lilv_state_free (state);
}

LilvState* BareLv2Host::saveState()
{
    // The snapshot is taken from the running instance with no directories for files. The caller
    // owns the result and must free it with lilv_state_free.
    return lilv_state_new_from_instance (plugin, instance, &mapFeatureData, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, 0, features.data());
}

void BareLv2Host::restoreState (const LilvState& state)
{
    lilv_state_restore (&state, instance, nullptr, nullptr, 0, features.data());
}

std::unique_ptr<juce::XmlElement> BareLv2Host::savePluginStateXml()
{
    // Returns null when the plug-in offers no state interface, or when the stored text does not
    // decode as base64.
    const auto* stateInterface = static_cast<const LV2_State_Interface*> (
        lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (stateInterface == nullptr)
        return nullptr;

    struct Stored
    {
        BareLv2Host* host;
        juce::String text;
    } stored { this, {} };

    // The callback is captureless, so it converts to the interface's C function pointer; the
    // handle carries the host for map and unmap. It keeps only the String value under the plug-in
    // URI's ":StateString" key and returns success for every other property, so the save
    // continues.
    const auto store = [] (LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                           std::uint32_t type, std::uint32_t) -> LV2_State_Status
    {
        auto& into = *static_cast<Stored*> (handle);
        // JUCE's wrapper stores the plug-in's state bytes, base64-encoded, as one string.
        const auto* keyUri = into.host->unmap (key);
        if (type == into.host->map (LV2_ATOM__String) && keyUri != nullptr &&
            keyUri == into.host->pluginUri + ":StateString")
            into.text =
                juce::String::fromUTF8 (static_cast<const char*> (value), static_cast<int> (size) - 1);
        return LV2_STATE_SUCCESS;
    };
    stateInterface->save (lilv_instance_get_handle (instance), store, &stored, 0, features.data());

    juce::MemoryBlock bytes;
    if (! bytes.fromBase64Encoding (stored.text))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), static_cast<int> (bytes.getSize()));
}

std::vector<std::string> BareLv2Host::describedParameterIds() const
{
    const OwnedNode writable (lilv_new_uri (world, LV2_PATCH__writable));
    std::vector<std::string> ids;
    // Gathers the objects of patch:writable statements about the plug-in's URI. Only those
    // carrying the plug-in's prefix become parameter IDs, in the order lilv returns them.
    auto* nodes = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable.node, nullptr);
    const auto prefix = pluginUri + ":";
    LILV_FOREACH (nodes, it, nodes)
    {
        const std::string uri = lilv_node_as_uri (lilv_nodes_get (nodes, it));
        if (uri.rfind (prefix, 0) == 0)
            ids.push_back (uri.substr (prefix.size()));
    }
    lilv_nodes_free (nodes);
    return ids;
}
