// libFuzzer target: arbitrary bytes handed to the processor as host state.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& processor = fuzzedProcessor();
    processor.setStateInformation (data, static_cast<int> (size));
    checkProcessorIsSound (processor);
    return 0;
}
