// Writes the seeds of the readers' fuzz targets: whole valid files of every
// format a target reads, made with the project's own writers where it has
// them, so that each run starts from inputs that pass every header check and
// reach the records behind them. One folder per target (named as the target
// without "fuzz_") under the folder given on the command line; a target
// whose first byte picks a reader (d3dx_readers) has that byte before each
// file. Non-zero when a file cannot be made, so a writer that breaks fails
// the build rather than leaving a target without seeds.
//
// fuzz_seed_writer <folder> <shader folder>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/CompressFile.h"
#include "platform/d3d9/D3DXTextureMath.h"
#include "platform/d3d9/DdsFile.h"
#include "platform/d3d9/ShaderAssembler.h"

namespace {

namespace fs = std::filesystem;

int failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_seed_writer: %s\n", what.c_str());
    ++failures;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + path.string());
}

// A file a writer made in the scratch folder, copied into the seeds; empty
// when the writer made nothing.
std::string TakeFile(const fs::path& made, const fs::path& seed) {
    std::string bytes = ReadFile(made);
    if (bytes.empty()) {
        Fail("no file made for " + seed.string());
        return bytes;
    }
    WriteFile(seed, bytes);
    return bytes;
}

std::string Bytes(const CByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

void PutU8(std::string& out, unsigned value) { out.push_back(static_cast<char>(value & 0xFF)); }
void PutU16(std::string& out, unsigned value) {
    PutU8(out, value);
    PutU8(out, value >> 8);
}

// `count` bytes, byte i (i * 7 + seed) mod 256: every byte unlike its
// neighbours.
std::string Pattern(std::size_t count, int seed) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<char>((i * 7 + seed) & 0xFF));
    return out;
}

// ---- TGA images: every kind the two TGA readers tell apart ----

struct STga {
    std::string name;
    unsigned idLength, mapType, imageType, mapLength, mapBits, width, height, bits, descriptor;
    std::string body;  // colour map and pixels (packed for the run-length kinds)
};

std::string TgaBytes(const STga& tga) {
    std::string out;
    PutU8(out, tga.idLength);
    PutU8(out, tga.mapType);
    PutU8(out, tga.imageType);
    PutU16(out, 0);
    PutU16(out, tga.mapLength);
    PutU8(out, tga.mapBits);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, tga.width);
    PutU16(out, tga.height);
    PutU8(out, tga.bits);
    PutU8(out, tga.descriptor);
    return out + std::string(tga.idLength, 'i') + tga.body;
}

// Run-length packets over 4 x 4 pixels of `bytes` bytes: a run of 5, raw 3,
// a run of 8.
std::string RunLengthPixels(unsigned bytes) {
    return std::string(1, '\x84') + Pattern(bytes, 1) + std::string(1, '\x02') + Pattern(3 * bytes, 2) +
           std::string(1, '\x87') + Pattern(bytes, 3);
}

std::vector<STga> TgaImages() {
    std::vector<STga> images;
    for (unsigned bits : {16u, 24u, 32u}) {
        images.push_back({"true-" + std::to_string(bits) + ".tga", 0, 0, 2, 0, 0, 4, 4, bits,
                          bits == 32 ? 0x28u : 0u, Pattern(16 * bits / 8, 1)});
        images.push_back({"true-" + std::to_string(bits) + "-packed.tga", 0, 0, 10, 0, 0, 4, 4, bits,
                          bits == 16 ? 0x21u : 0u, RunLengthPixels(bits / 8)});
    }
    for (unsigned mapBits : {15u, 24u, 32u}) {
        const unsigned entries = 16;
        images.push_back({"mapped-" + std::to_string(mapBits) + ".tga", 0, 1, 1, entries, mapBits, 4, 4, 8, 0x20,
                          Pattern(entries * ((mapBits + 1) / 8), 5) + Pattern(16, 0)});
    }
    images.push_back({"mapped-packed.tga", 3, 1, 9, 16, 24, 4, 4, 8, 0, Pattern(48, 5) + RunLengthPixels(1)});
    images.push_back({"grey.tga", 0, 0, 3, 0, 0, 4, 4, 8, 0, Pattern(16, 9)});
    images.push_back({"grey-packed.tga", 0, 0, 11, 0, 0, 4, 4, 8, 0x20, RunLengthPixels(1)});
    images.push_back({"grey-alpha.tga", 0, 0, 3, 0, 0, 2, 2, 16, 0x08, Pattern(8, 9)});
    return images;
}

// ---- The engine's files ----

// A texture of the pack: raw pixels of the given depth, or 8-bit indices
// with a palette.
void AddTexture(CTexturePack& pack, const char* name, std::uint32_t size, std::uint8_t bits) {
    CTexture* texture = pack.AddNewTexture();
    if (texture == nullptr) return Fail("no texture");
    texture->SetName(name);
    texture->m_width = size;
    texture->m_height = size;
    texture->m_bitsPerPixel = bits;
    texture->m_format = bits == 8 ? CTexture::kPaletted : CTexture::kRaw;
    const std::string pixels = Pattern(size * size * bits / 8, bits);
    std::memcpy(texture->AllocatePixels(pixels.size()), pixels.data(), pixels.size());
    if (bits == 8) {
        const std::string palette = Pattern(CTexture::kPaletteBytes, 3);
        std::memcpy(texture->AllocatePalette(palette.size()), palette.data(), palette.size());
    }
}

// Every kind of texture: plain ones of each depth (one a normal map), and
// an animation of two frames behind its group head.
void FillPack(CTexturePack& pack) {
    AddTexture(pack, "grass", 4, 24);
    AddTexture(pack, "sign", 2, 32);
    AddTexture(pack, "road", 2, 16);
    AddTexture(pack, "paletted", 4, 8);
    pack.GetTexture(0)->m_normalMapAmplitude = 3;
    CTexture* head = pack.AddNewTexture();
    if (head == nullptr) return Fail("no texture");
    head->SetName("flag");
    head->m_kind = CTexture::kGroupHead;
    head->m_groupNumber = 1;
    head->m_frameCount = 2;
    head->m_width = 2;
    head->m_height = 2;
    head->m_bitsPerPixel = 24;
    head->m_format = CTexture::kRaw;
    AddTexture(pack, "flag1", 2, 24);
    AddTexture(pack, "flag2", 2, 24);
    for (int i = 1; i <= 2; ++i) {
        CTexture* frame = pack.GetTexture(pack.GetTextureNum() - i);
        frame->m_kind = CTexture::kGroupMember;
        frame->m_groupNumber = 1;
    }
    pack.CalcTextureNum();
}

std::string PackBytes() {
    CTexturePack pack;
    FillPack(pack);
    CByteBuffer buffer;
    CBinaryWriter out(CByteBuffer::Sink, &buffer);
    if (!pack.AddTexturePackToFile(out) || !out.Flush()) Fail("the texture pack was not written");
    return Bytes(buffer);
}

// An object of one patch whose grid holds columns x rows ground quads, each
// with four texture layers, and a joint vertex set of every vertex.
CWJObject* AddGroundObject(CWorld& world, const char* name, int columns, int rows, float x) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) {
        Fail("no object");
        return nullptr;
    }
    object->SetName(name);
    object->SetClassName("ground");
    object->m_objectType = CWJObject::kLandscape;
    CPatch* patch = object->AddNewPatch();
    CPolygonsGrid* grid = patch != nullptr ? patch->CreateCleanPolygonsGrid() : nullptr;
    if (grid == nullptr) {
        Fail("no grid");
        return object;
    }
    grid->m_kind = CPolygonsGrid::kUnordered;
    std::uint32_t id = 1000;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            CSpaceVertex corners[4];
            const float left = x + static_cast<float>(c), near = static_cast<float>(r);
            corners[0].Set(left, 0, near);
            corners[1].Set(left + 1, 0, near);
            corners[2].Set(left + 1, 0, near + 1);
            corners[3].Set(left, 0, near + 1);
            CPolygon* polygon = grid->AddPolygon(corners, 4, id++, 0);
            if (polygon == nullptr || !polygon->AllocateMemForTextureVertex(4)) Fail("no polygon");
        }
    }
    grid->CalcGeometry();
    object->CalcPatchNum();
    object->CalcGeometry();
    grid->SelectAll(1);
    object->FillJoinVertexSet(object->AddNewJoinVertexSet("edge"));
    grid->SelectAll(0);
    world.CalcWJObjectNum();
    return object;
}

void AddMarker(CWorld& world, const char* shortText, const char* longText, float x) {
    CMarker* marker = world.CreateNewMarker();
    if (marker == nullptr) return Fail("no marker");
    marker->SetShortDescription(shortText);
    marker->SetLongDescription(longText);
    marker->GetPosition()->Set(x, 1.0f, 2.0f);
    marker->m_startPosition = 1;
    marker->m_checkPoint = 1;
    marker->m_raceNumber = 2;
}

// A world of two objects (one with a texture pack of its own) and two
// markers; its object file, records, exchange files and environment.
void WriteWorldFiles(const fs::path& seeds, const fs::path& scratch) {
    CWorld world;
    CWJObject* ground = AddGroundObject(world, "ground", 3, 2, 0.0f);
    AddGroundObject(world, "kerb", 1, 1, 5.0f);
    if (ground != nullptr) {
        CTexturePack* pack = ground->CreateTexturePack();
        if (pack != nullptr) AddTexture(*pack, "own", 2, 24);
        ground->m_useExtMaterials = 1;
        ground->m_commonMaterialIndex = 2;
    }
    world.CalcWJObjectNum();
    AddMarker(world, "start", "the start line", 0.5f);
    AddMarker(world, "split", "", 4.0f);
    world.materialCount = 3;
    world.materials[2].Power = 4.0f;

    const fs::path packed = scratch / "world.wjo";
    if (world.SaveWJOFile(packed.string().c_str()) != 1) Fail("the object file was not written");
    TakeFile(packed, seeds / "ObjectFile" / "world-packed.wjo");
    TakeFile(packed, seeds / "CompressFile" / "world.wjo");
    TakeFile(packed, seeds / "WorldBlocks" / "world-packed.wjo");
    const fs::path plain = scratch / "world-plain.wjo";
    if (UncompressFile(packed.string().c_str(), plain.string().c_str()) != 1) Fail("the object file did not unpack");
    const std::string whole = TakeFile(plain, seeds / "ObjectFile" / "world-plain.wjo");
    TakeFile(plain, seeds / "WorldBlocks" / "world-plain.wjo");

    // The records alone, as the object file holds them after its head.
    CByteBuffer records;
    CBinaryWriter out(CByteBuffer::Sink, &records);
    for (int i = 0; i < world.GetWJObjectNum(); ++i) {
        if (!world.GetWJObject(i)->SaveTo(out)) Fail("an object record was not written");
    }
    if (!out.Flush()) Fail("the object records were not written");
    WriteFile(seeds / "ObjectRecord" / "two-objects.bin", Bytes(records));
    // And the file without them: a head whose count promises objects the
    // file lacks.
    if (whole.size() > records.Size()) {
        WriteFile(seeds / "ObjectFile" / "head-and-settings.bin", whole.substr(0, whole.size() - records.Size()));
    }

    world.ExportMarkers((scratch / "markers.mss").string().c_str());
    TakeFile(scratch / "markers.mss", seeds / "ExchangeFiles" / "markers.mss");
    world.ExportCarObjectsMarkers((scratch / "car.oms").string().c_str());
    TakeFile(scratch / "car.oms", seeds / "ExchangeFiles" / "car.oms");
    world.ExportMaterials((scratch / "materials.mtl").string().c_str());
    TakeFile(scratch / "materials.mtl", seeds / "ExchangeFiles" / "materials.mtl");

    // The environment's lists: a line of three points, a road of two
    // polygons and a clip quad, a light and a cube map pack beside the
    // markers.
    if (CLine* line = world.CreateNewLine()) {
        for (int i = 0; i < 3; ++i) {
            CSpaceVertex point;
            point.Set(static_cast<float>(i), 0.5f, static_cast<float>(i * i));
            line->AddNewPointFromVector(point);
        }
        line->PrepeareSplineData();
        CRoad* road = world.CreateNewRoad();
        if (road == nullptr) Fail("no road");
        road->m_width = 1.0f;
        road->m_polygonsNum = 2;
        road->m_polygonsAcross = 1;
        road->m_polygonCount = 2;
        road->CreateRoadPolygons();
        if (road->m_polygonCount != 2) Fail("the road has no polygons");
        // Each polygon a textured quad, as a built road's are.
        for (int i = 0; i < road->m_polygonCount; ++i) {
            CPolygon* polygon = road->GetRoadPolygon(i);
            if (polygon == nullptr || !polygon->AllocateMemForSpaceVertex(4) ||
                !polygon->AllocateMemForTextureVertex(1)) {
                Fail("no road polygon");
                continue;
            }
            for (std::uint8_t k = 0; k < 4; ++k) {
                polygon->m_ownPositions[k].Set(static_cast<float>(i + (k & 1)), 0.5f, static_cast<float>(k >> 1));
                polygon->SetTextureVertexUV(static_cast<float>(k & 1), static_cast<float>(k >> 1), 0, k);
            }
            polygon->m_textureCount = 1;
            char name[] = "road";
            polygon->SetTextureName(0, name);
        }
        road->CreateRoadClipPolygons();
        CSpaceVertex corners[4];
        corners[0].Set(0, 0, 0);
        corners[1].Set(1, 0, 0);
        corners[2].Set(1, 0, 1);
        corners[3].Set(0, 0, 1);
        if (road->m_clipPolygons == nullptr || road->m_clipPolygons->AddTexturedQuad(corners, nullptr) == 0) {
            Fail("no clip quad");
        }
    } else {
        Fail("no line");
    }
    if (world.CreateNewLight() == nullptr) Fail("no light");
    world.cubeMapEnvPack = new CTexturePack;
    AddTexture(*world.cubeMapEnvPack, "sky", 2, 24);
    if (world.SaveWorldEnvironment((scratch / "world.we").string().c_str()) != 1) {
        Fail("the environment was not written");
    }
    const std::string environment = TakeFile(scratch / "world.we", seeds / "WorldEnvironment" / "current.we");
    // The same behind no magic: the target puts each version's in front.
    if (environment.size() > 11) WriteFile(seeds / "WorldEnvironment" / "current-body.bin", environment.substr(11));
}

// The object the set files' target reads them into: one patch of two quads.
void WriteSetFiles(const fs::path& seeds, const fs::path& scratch) {
    CWorld world;
    CWJObject* object = AddGroundObject(world, "pair", 2, 1, 0.0f);
    if (object == nullptr) return;
    object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1)->m_closed = 1;
    if (!object->SaveJointVertexSet((scratch / "pair.jvs").string().c_str())) Fail("the .jvs file was not written");
    TakeFile(scratch / "pair.jvs", seeds / "ObjectSetFiles" / "pair.jvs");
    if (!object->SaveFlagsJVS((scratch / "pair.fgs").string().c_str())) Fail("the .fgs file was not written");
    TakeFile(scratch / "pair.fgs", seeds / "ObjectSetFiles" / "pair.fgs");
}

void WriteProject(const fs::path& seeds, const fs::path& scratch) {
    CWorldProject project;
    project.AddWJO("Blocks\\a.wjo", 0);
    project.AddWJO("Blocks\\b.wjo", 1);
    project.AddWJO("Blocks\\far.wjo", 7);
    if (SBlockBounds* bounds = project.GetWJOBounds(1)) bounds->maximum.Set(100.0f, 10.0f, 100.0f);
    project.SetWJOLoadFlag(2, 1);
    project.AddTexture("ground.trc");
    project.AddTexture("signs.trc");
    if (!project.SaveTo((scratch / "world.wld").string().c_str())) Fail("the project was not written");
    TakeFile(scratch / "world.wld", seeds / "WorldProject" / "three-blocks.wld");

    // The names the target's record already holds, and one block twice.
    CWorldProject again;
    again.AddWJO("a.wjo", 0);
    again.AddWJO("b.wjo", 0);
    again.AddTexture("a.trc");
    if (!again.SaveTo((scratch / "again.wld").string().c_str())) Fail("the project was not written");
    std::string bytes = TakeFile(scratch / "again.wld", seeds / "WorldProject" / "names-held.wld");
    const std::size_t second = bytes.find("b.wjo");
    if (second != std::string::npos) {
        bytes.replace(second, 1, "a");
        WriteFile(seeds / "WorldProject" / "block-twice.wld", bytes);
    }
}

// A set of the insertion tool naming "\objects\tree.wjo" below the start-up
// folder (the file the set target keeps there) and a file it lacks, with
// placement parameters off their defaults.
void WriteObjectSet(const fs::path& seeds, const fs::path& scratch) {
    if (!SetStartDirectory(scratch.string().c_str())) return Fail("the scratch folder path is too long");
    LogFilePath[0] = '\0';
    fs::create_directories(scratch / "objects");
    for (const char* name : {"tree", "rock"}) {
        CWorld world;
        AddGroundObject(world, name, 1, 1, 0.0f);
        const fs::path file = scratch / "objects" / (std::string(name) + ".wjo");
        if (world.SaveWJOFile(file.string().c_str()) != 1) Fail("the object file was not written");
    }
    CObjectInsertionTool tool;
    tool.InsertWJObject((scratch / "objects" / "tree.wjo").string().c_str());
    tool.InsertWJObject((scratch / "objects" / "rock.wjo").string().c_str());
    if (tool.GetObjectSetEntryNum() != 2) return Fail("the set's objects were not inserted");
    for (int i = 0; i < 2; ++i) {
        SObjectSetEntry* entry = tool.GetObjectSetEntry(i);
        entry->intensity = 3 + i;
        entry->randomScaling = 0.5f;
        entry->yRandomRotation = 90.0f;
        entry->planeAlignment = 1;
        entry->autoJoin = 1;
        entry->sourceJointSet = 0;
        entry->destinationJointSet = 0;
        entry->alignToLandscape = static_cast<std::uint8_t>(i);
    }
    if (!tool.SaveObjectSet((scratch / "set.ost").string().c_str())) return Fail("the set was not written");
    TakeFile(scratch / "set.ost", seeds / "ObjectSet" / "two-objects.ost");
}

// ---- The Direct3D layer's files ----

// A DDS file of each format the layer writes, 4 x 4 with every level, and
// a cube map.
std::vector<std::string> DdsFiles() {
    const std::uint32_t formats[] = {texfmt::DXT1, texfmt::DXT3, texfmt::DXT5, texfmt::R16F, texfmt::G16R16F,
                                     texfmt::A16B16G16R16F, texfmt::R32F, texfmt::G32R32F, texfmt::A32B32G32R32F,
                                     texfmt::A8R8G8B8, texfmt::X8R8G8B8, texfmt::A8B8G8R8, texfmt::X8B8G8R8,
                                     texfmt::R8G8B8, texfmt::R5G6B5, texfmt::A1R5G5B5, texfmt::X1R5G5B5,
                                     texfmt::A4R4G4B4, texfmt::X4R4G4B4, texfmt::A8L8, texfmt::L8, texfmt::A8};
    std::vector<std::string> files;
    for (std::uint32_t format : formats) {
        for (bool cube : {false, true}) {
            if (cube && format != texfmt::DXT1 && format != texfmt::A8R8G8B8) continue;
            dds::Image image;
            image.format = format;
            image.width = 4;
            image.height = cube ? 4 : 2;
            image.levels = cube ? 1 : 3;
            image.cube = cube;
            for (std::uint32_t face = 0; face < image.Faces(); ++face) {
                for (std::uint32_t level = 0; level < image.levels; ++level) {
                    const std::string bytes = Pattern(
                        texfmt::SurfaceBytes(format, image.LevelWidth(level), image.LevelHeight(level)), level + face);
                    image.surfaces.emplace_back(bytes.begin(), bytes.end());
                }
            }
            std::vector<std::uint8_t> encoded;
            std::string error;
            if (!dds::Encode(image, encoded, error)) {
                Fail("DDS " + std::to_string(format) + ": " + error);
                continue;
            }
            files.emplace_back(encoded.begin(), encoded.end());
        }
    }
    return files;
}

// The shaders the program ships that stand alone (no #include) and fit
// `most` bytes: as text, and assembled as the token stream.
void WriteShaders(const fs::path& target, const fs::path& shaders, std::size_t most) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(shaders)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".psh" || extension == ".vsh")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    int texts = 0;
    for (const fs::path& file : files) {
        const std::string text = ReadFile(file);
        if (text.empty() || text.size() + 1 > most || text.find("#include") != std::string::npos) continue;
        std::vector<std::uint32_t> tokens;
        std::string errors;
        if (!shaderasm::Assemble(text.data(), text.size(), file.filename().string().c_str(), {}, nullptr, tokens,
                                 errors))
            continue;
        WriteFile(target / ("2-" + file.filename().string()), std::string(1, '\x02') + text);
        std::string stream(1, '\x03');
        for (std::uint32_t token : tokens) {
            for (int k = 0; k < 4; ++k) PutU8(stream, token >> (8 * k));
        }
        if (stream.size() <= most) WriteFile(target / ("3-" + file.filename().string() + ".bin"), stream);
        ++texts;
    }
    if (texts == 0) Fail("no shader stands alone in " + shaders.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <folder> <shader folder>\n");
        return 2;
    }
    const fs::path seeds = argv[1];
    const fs::path scratch = seeds / "scratch";
    std::error_code ignored;
    fs::remove_all(seeds, ignored);
    for (const char* target : {"CompressFile", "ExchangeFiles", "ObjectFile", "ObjectRecord", "ObjectSetFiles",
                               "ObjectSet", "TexturePack", "WorldBlocks", "WorldEnvironment", "WorldProject",
                               "d3dx_readers"}) {
        fs::create_directories(seeds / target);
    }
    fs::create_directories(scratch);

    WriteWorldFiles(seeds, scratch);
    WriteSetFiles(seeds, scratch);
    WriteProject(seeds, scratch);
    WriteObjectSet(seeds, scratch);

    WriteFile(seeds / "TexturePack" / "textures.trc", PackBytes());
    for (const STga& tga : TgaImages()) {
        WriteFile(seeds / "TexturePack" / tga.name, TgaBytes(tga));
        WriteFile(seeds / "d3dx_readers" / ("1-" + tga.name), std::string(1, '\x01') + TgaBytes(tga));
    }
    int n = 0;
    for (const std::string& dds : DdsFiles()) {
        WriteFile(seeds / "d3dx_readers" / ("0-" + std::to_string(n++) + ".dds"), std::string(1, '\0') + dds);
    }
    WriteShaders(seeds / "d3dx_readers", argv[2], 2048);

    fs::remove_all(scratch, ignored);
    return failures == 0 ? 0 : 1;
}
