// Fuzz target of the texture readers: a "TexturePack4" block and a TGA image
// read from the input bytes.
#include <cstdint>
#include <cstdio>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Textures/TGAFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (std::FILE* file = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb")) {
        CBinaryReader in(file);
        CTexturePack pack;
        pack.LoadTexturePack(in);
        std::fclose(file);
    }
    if (std::FILE* file = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb")) {
        CBinaryReader in(file);
        STGAHeader header;
        std::uint8_t* palette = nullptr;
        std::uint8_t* pixels = nullptr;
        if (ReadTGAHeader(in, header) && ReadTGAImage(in, header, &palette, &pixels) == ETGAImageResult::kOk) {
            EngineFree(palette);
            EngineFree(pixels);
        }
        std::fclose(file);
    }
    return 0;
}
