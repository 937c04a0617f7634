// libFuzzer target: arbitrary bytes in the user preset folder, loaded as a user preset.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& processor = fuzzedProcessor();
    const auto file = processor.getUserDataStore().getPresetFile ("Fuzzed");
    if (! file.replaceWithData (data, size))
        std::abort();

    processor.loadUserPreset (file.getFileName());
    checkProcessorIsSound (processor);
    return 0;
}
