// Ownership of components.
#include "platform/Classes.h"

#include <cstring>

void TComponent::DestroyComponents()
{
    FDestroying = true;
    while (!FComponents.empty()) {
        // Take it out first, so that nothing reaches a half-destroyed component through the list.
        std::unique_ptr<TComponent> Last = std::move(FComponents.back());
        FComponents.pop_back();
        Last.reset();
    }
}

const TPublishedMethod* TComponent::FindPublishedMethod(const std::string& Name) const
{
    for (const TPublishedMethod& M : PublishedMethods())
        if (Name == M.Name) return &M;
    return nullptr;
}
