// Texture bookkeeping of the texturing operations: the change flags of the
// main and paint packs, the pack holding a texture, and the local texture
// folder.
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"

namespace {

template <class Fn>
void ForEachPack(CTexturePack* list, Fn&& fn) {
    for (CTexturePack* pack = list == nullptr ? nullptr : list->GetFirstTexturePack(); pack != nullptr;
         pack = pack->GetNextNode()) {
        if (fn(pack)) return;
    }
}

}  // namespace

void CWorld::UpdateTexturePacks() {
    ForEachPack(texturePackList, [](CTexturePack* pack) {
        pack->ClearTextureChangeFlags();
        return false;
    });
}

void CWorld::UpdatePaintTexturePacks() {
    ForEachPack(paintPackList, [](CTexturePack* pack) {
        pack->ClearTextureChangeFlags();
        return false;
    });
}

CTexturePack* CWorld::FindTexturePackOfTexture(const CTexture* texture) const {
    if (texture == nullptr) return nullptr;
    CTexturePack* found = nullptr;
    const auto holds = [&](CTexturePack* pack) {
        if (pack->FindTexture(texture) == nullptr) return false;
        found = pack;
        return true;
    };
    ForEachPack(texturePackList, holds);
    if (found == nullptr) ForEachPack(paintPackList, holds);
    return found;
}

const char* CWorld::GetLocalDirTexture() const { return localTextureDir; }
