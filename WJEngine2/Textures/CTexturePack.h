// A named list of textures stored as one block in a file: on its own as a
// ".trc" file, embedded in object records and the environment file, and as
// the paint and shadow-map packs of world blocks. The world keeps its packs
// in node lists; an object keeps its own pack and its cube-map pack.
//
// Two block formats: "TexturePack4" (the editor's own, full image data; read
// and written) and "TexturePackDDS2" (the game's, each image as a DDS file the
// render driver makes; written only).
//
// Device textures are made and released only through the driver table the
// world hands the pack; the pack never frees the table.
//
// Readers never trust the file: every count, offset, size and name length is
// checked against what the file holds before anything is allocated or
// sought, and a block that is cut short, holds a bad value or cannot be read
// whole for want of memory fails the load and leaves the pack as it was.
// Writers check the whole pack before they write a byte and report every
// failure; the path writers write beside the target and replace it only when
// the whole block was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CBinaryReader;
class CBinaryWriter;
class CTexture;
struct DriverTable;

class CTexturePack : public CListNode<CTexturePack> {
public:
    WJ_CLASS_HEAP(CTexturePack)

    CTexturePack();
    // Releases the device textures, deletes the textures, frees path, name
    // and index.
    ~CTexturePack();

    // The list of packs: ends, count, pack at a 0-based position (null
    // outside), unlink-destroy-free of a pack of this list (false for null
    // or a stranger), a new empty pack after the last (null on failure).
    CTexturePack* GetFirstTexturePack() { return FindFirstNode(); }
    CTexturePack* GetLastTexturePack() { return FindLastNode(); }
    int GetTexturePackNum() const { return CountNodes(); }
    CTexturePack* GetTexturePack(int index) const { return GetNodeAt(index); }
    bool DeleteTexturePack(CTexturePack* pack) { return DeleteNode(pack); }
    CTexturePack* AddNewTexturePack() { return AppendNewNode(); }

    // Textures. Every operation that adds or removes textures ends with a
    // recount, so the index and the count are valid between operations.
    CTexture* AddNewTexture();
    // Appends n new empty textures; false as soon as one cannot be made.
    bool CreateNewTextures(int n);
    // RemoveTexture, then recount.
    bool DeleteTexture(CTexture* texture);
    // Deletes a texture of this pack without a recount; a group head takes
    // its members with it, a member leaves its ring, and a device texture is
    // released first. False for null or a texture that is not the pack's.
    bool RemoveTexture(CTexture* texture);
    // Deletes every texture (releasing device textures first).
    void DeleteAllTextures();
    // Rebuilds the index from the list; returns the count (0 when the index
    // cannot be allocated: the count is kept, every position gives null).
    int CalcTextureNum();
    int GetTextureNum() const { return m_textureCount; }
    CTexture* GetTexture(int index) const;
    CTexture* FindTexture(const CTexture* texture) const;
    // The first texture, in index order, whose name length byte and name
    // bytes equal the given name's (exact bytes: a mixed-case name finds
    // nothing, stored names are lower case); the second form compares the
    // name hash first.
    CTexture* FindTextureByName(const char* name) const;
    CTexture* FindTextureByNameHash(const char* name, std::uint32_t hash) const;
    // FindTextureByName over every pack of this list, from the first.
    CTexture* FindTextureInAllPacks(const char* name) const;
    // 1 without textures; else one more than the largest group number of the
    // group heads, where the largest counts as at least 1.
    std::uint16_t GetNextGroupNumber() const;
    void ConvertTextureNamesToLower();
    void ClearTextureChangeFlags();
    // Gives the target this pack's path and a clone of every texture (no
    // animation rings), lower-cases the target's names and makes the target's
    // device textures with this pack's driver table.
    void CopyTo(CTexturePack* target);
    CTexture* GetLastInsertedTexture() const { return m_lastInserted; }
    // Moves every texture of `from` (the same records) to the end of this
    // pack; false, nothing moved, when the index cannot be rebuilt.
    bool TakeTexturesFrom(CTexturePack& from) { return AppendTextures(from); }

    // Path and name: a null text changes nothing; a copy that cannot be
    // allocated leaves the field null and is logged.
    const char* GetTexturePackPath() const { return m_path; }
    const char* GetTexturePackName() const { return m_name; }
    void SetTexturePackPath(const char* text);
    void SetTexturePackName(const char* text);

    // Device textures, through the driver table. A pack once given its
    // device textures as cubes holds cube maps (each texture the six square
    // faces side by side) from then on, with or without device copies.
    void CreateDriverTextures(DriverTable* table);
    void CreateCubeDriverTextures(DriverTable* table);
    void CreateDriverTexture(CTexture* texture);
    void ReleaseDriverTextures();
    void ReCreateMarkedDriverTextures(DriverTable* table, std::uint8_t key);
    void ReleaseMarkedDriverTextures(std::uint8_t key);
    DriverTable* GetDriverTable() const { return m_driverTable; }
    // Binds the pack to a driver table without touching device textures.
    void SetDriverTable(DriverTable* table) { m_driverTable = table; }

    // Backup copies of every texture.
    void CreateCopiesOfTextures();
    void DeleteCopiesOfTextures();
    void RestoreTexturesFromCopies();

    // Files.
    // Reads a TGA file into a new texture of that name appended to the pack
    // and makes its device texture; null (and the pack unchanged) when the
    // file is missing, refused or cut short, or memory runs out, with why in
    // *reason when given (DescribeTGARefusal's words, or what kept the file
    // from being read).
    CTexture* InsertTGATextureInto(const char* path, const char* name, std::string* reason = nullptr);
    // Reads a ".trc" file holding one "TexturePack4" block; on success the
    // pack's path is the path and its name the part after the last "/".
    // The file is read whole and parsed from memory.
    bool LoadTexturePack(const char* path);
    // One "TexturePack4" block at the start of a file's bytes in memory; the
    // pack's path and name are left as they are.
    bool LoadTexturePackFromBytes(const void* data, std::size_t size);
    // Reads one "TexturePack4" block at the file's (reader's) position,
    // appending its textures to the pack, and leaves the position at the end
    // of the block. A reader that fails is left failed.
    bool LoadTexturePack(std::FILE* file);
    bool LoadTexturePack(CBinaryReader& in);
    bool SaveTexturePackToFile(const char* path);
    // SaveTexturePackToFile to the pack's own path.
    bool SaveTexturePack();
    // Writes one "TexturePack4" block at the file's (writer's) position.
    bool AddTexturePackToFile(std::FILE* file);
    bool AddTexturePackToFile(CBinaryWriter& out);
    // Writes one "TexturePackDDS2" block (needs the driver table). Each
    // texture is written from its device copy; one without is written from
    // a copy made for the write as the pack makes them (a cube in a pack of
    // cube maps, else the driver's own with the output flags), so a texture
    // is the same bytes whether or not a view has put it on the device.
    bool SaveDDSTexturePackToFile(const char* path);
    bool SaveDDSTexturePackToFile(std::FILE* file);
    bool SaveDDSTexturePackToFile(CBinaryWriter& out);

    // Number of the world block whose paint or shadow-map pack this is; -1
    // for other packs (set by the world).
    std::int32_t m_blockNumber = -1;
    // Set by the exports before a DDS pack is written: mip maps are stored
    // for every texture that does not refuse them.
    std::uint8_t m_ddsMipMaps = 0;
    // Stored in the "TexturePack4" header; a main pack that has it is
    // written into the project's Textures folder at every save.
    std::uint8_t m_projectFlag = 0;
    // Set on the world's temporary pack "temp.trc".
    std::uint8_t m_tempMark = 0;
    // Set for a pack made or changed in the editor (not stored in files):
    // the save of the project or object file writes it where the opening
    // looks for it, and clears the flag once the save is complete.
    std::uint8_t m_modified = 0;

private:
    template <class Fn>
    void ForEachTexture(Fn&& fn) const;
    // Moves the textures of `from` to the end of this pack's list; false
    // (nothing moved) when the index cannot be rebuilt.
    bool AppendTextures(CTexturePack& from);
    void ReleaseBeforeDelete(CTexture* texture);
    void ClearPathAndName();

    CNodeIndex<CTexture> m_textureIndex;
    std::int32_t m_textureCount = 0;
    CTexture* m_lastInserted = nullptr;
    DriverTable* m_driverTable = nullptr;
    bool m_cubeMaps = false;
    CTexture* m_textures = nullptr;
    char* m_path = nullptr;
    char* m_name = nullptr;
};
