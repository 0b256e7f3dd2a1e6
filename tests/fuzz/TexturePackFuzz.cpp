// Fuzz target of the texture readers: a "TexturePack4" block and a TGA image
// read from the input bytes.
#include <cstddef>
#include <cstdint>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Textures/TGAFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        CTexturePack pack;
        pack.LoadTexturePackFromBytes(data, size);
    }
    CBinaryReader in(data, size);
    STGAHeader header;
    std::uint8_t* palette = nullptr;
    std::uint8_t* pixels = nullptr;
    if (ReadTGAHeader(in, header) && ReadTGAImage(in, header, &palette, &pixels) == ETGAImageResult::kOk) {
        EngineFree(palette);
        EngineFree(pixels);
    }
    return 0;
}
