#include "editor/FieldSprites.h"

namespace FieldSprites
{
void MovingShapes::reset (const std::vector<Shape>& shapes, float pixelScale, std::size_t budgetBytes)
{
    slots.clear();
    std::vector<std::size_t> bytesEach; // of one image of each shape
    std::size_t total = 0;
    for (const auto& shape : shapes)
    {
        const auto margin = static_cast<int> (std::ceil (shape.radius * pixelScale)) + 1;
        // A copy lands up to 1/(2 steps) of a pixel away from its place.
        const auto steps =
            juce::jlimit (1, kMostSteps, static_cast<int> (std::ceil (shape.levelsPerPixel / 2.0f)));
        slots.push_back ({ steps, 0, margin });
        bytesEach.push_back (static_cast<std::size_t> (4 * 4 * margin * margin));
        total += bytesEach.back() * static_cast<std::size_t> (steps * steps);
    }
    // Over the budget, the shape whose images take most gives up a row and a column of offsets first.
    while (total > budgetBytes)
    {
        std::size_t mostSaved = 0;
        Slot* giving = nullptr;
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const auto steps = static_cast<std::size_t> (slots[i].steps);
            const auto saved = bytesEach[i] * (steps * steps - (steps - 1) * (steps - 1));
            if (steps > 1 && saved > mostSaved)
            {
                mostSaved = saved;
                giving = &slots[i];
            }
        }
        if (giving == nullptr)
            break;
        --giving->steps;
        total -= mostSaved;
    }

    int count = 0;
    for (auto& slot : slots)
    {
        slot.firstImage = count;
        count += slot.steps * slot.steps;
    }
    images.clear();
    images.resize (static_cast<size_t> (count));
}

std::size_t MovingShapes::imageBytes() const
{
    std::size_t bytes = 0;
    for (const auto& image : images)
        if (image.isValid())
            bytes += static_cast<std::size_t> (image.getWidth() * image.getHeight() * 4);
    return bytes;
}
} // namespace FieldSprites
