// libFuzzer target: arbitrary bytes handed to the processor as host state. Bytes that do not start
// with the framework's state header are wrapped in one first, so that XML seeds and their
// mutations reach the parser as well as the header checks.

#include "FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& processor = fuzzedProcessor();
    if (size >= 4 && std::memcmp (data, "VC2!", 4) == 0)
    {
        processor.setStateInformation (data, static_cast<int> (size));
    }
    else
    {
        juce::MemoryBlock wrapped;
        {
            juce::MemoryOutputStream out (wrapped, false);
            out.write ("VC2!", 4);
            out.writeInt (static_cast<int> (size));
            out.write (data, size);
            out.writeByte (0);
        }
        processor.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
    }
    checkProcessorIsSound (processor);
    return 0;
}
