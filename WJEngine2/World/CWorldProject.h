// The world's project record: its state, name, folder and file path, its
// blocks (object files) with their IDs, load flags and bounds, and the names
// of its texture packs. The world owns exactly one at a time and deletes it
// when it is emptied.
//
// The project file ".wld" (never packed; little-endian; str16 = uint16
// length and the characters without a zero):
//
//   14 bytes "WLD!PRJ!V0.01" and a zero
//   str16 project name, uint8 state, int32 block count N, int32 pack count T
//   N str16 block paths, N uint16 block IDs (the low 16 bits), N uint8 load
//   flags, N bounds entries (uint8 corner count, written 4, then that many
//   corners of three float32), T str16 pack names
//
// Block paths are kept with "/" and stored with "\" (the form the project
// files of every version share); a stored "\" is read back as "/". They are
// relative to the project folder.
//
// Texts are copied into fixed fields: names shorter than kNameSize, paths and
// pack names shorter than kPathSize. A text that does not fit is refused,
// never cut. Block and pack look-ups by path or name ignore the case of the
// letters A to Z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

// The bounds of a block: four corners (the only part that is stored) and
// the box derived from them.
struct SBlockBounds {
    WJ_CLASS_HEAP(SBlockBounds)

    CSpaceVertex corners[4];
    CSpaceVertex centre;
    CSpaceVertex minimum;
    CSpaceVertex maximum;

    // centre = the mean of the corners; minimum and maximum, coordinate by
    // coordinate, the smallest and largest corner values.
    void UpdateBlockBounds();
    // The larger of the distances from the centre to the minimum and to the
    // maximum.
    float CalcBlockBoundsRadius() const;
};

class CWorldProject {
public:
    WJ_CLASS_HEAP(CWorldProject)

    static constexpr int kPathSize = 260;
    static constexpr int kNameSize = 128;
    // States.
    static constexpr std::uint8_t kStateNew = 1;
    static constexpr std::uint8_t kStateProject = 2;
    static constexpr std::uint8_t kStateSingleFile = 3;

    // State 1, empty texts, no blocks, no pack names.
    CWorldProject();
    ~CWorldProject();
    CWorldProject(const CWorldProject&) = delete;
    CWorldProject& operator=(const CWorldProject&) = delete;

    // ---- Texts ----

    // Copy in; false (and nothing changed) for null or a text that does not
    // fit its field.
    bool SetProjectName(const char* name);
    bool SetProjectDir(const char* folder);
    // The path of the project file, or of the single object file opened.
    bool SetSingleFilePath(const char* path);
    // Copy out into a buffer of outSize bytes; false (and the buffer empty
    // when it has room for that) for null or a buffer too small.
    bool GetProjectName(char* out, std::size_t outSize) const;
    bool GetProjectDir(char* out, std::size_t outSize) const;
    const char* GetProjectDirPath() const { return m_projectDir; }
    const char* GetSingleFilePath() const { return m_filePath; }

    // ---- The project file ----

    // Writes the file; an empty or null path does nothing. A failure is
    // logged ("Error: CWorldProject :: SaveTo()") and leaves an existing
    // file as it was. True when the file was written.
    bool SaveTo(const char* path);
    // Reads the file into this record: the file path, name and state are
    // replaced, the blocks and pack names added (a path or name already
    // listed is dropped with what belongs to it). A missing or damaged file
    // is logged ("Error: CWorldProject :: OpenFrom()", after ", Invalid
    // format" for another magic) and leaves the record as it was. True when
    // the file was read. Why the bytes read were refused, in words for the
    // user, goes to *reason when given ("not a world project: its header is
    // ..."); a file that cannot be read leaves it as it was.
    bool OpenFrom(const char* path, std::string* reason = nullptr);
    // The same from the file's bytes in memory; `path` is the file path the
    // record takes.
    bool OpenFromBytes(const void* data, std::size_t size, const char* path, std::string* reason = nullptr);

    // ---- Blocks ----

    std::int32_t GetWJONum() const { return m_blockCount; }
    // Appends a block with the path, the ID and load flag 0; 0 when the path
    // is already listed, too long, or memory runs out (logged "Error:
    // CWorldProject :: AddWJO()"), 1 otherwise. The new block's bounds are
    // zero until the caller sets them through GetWJOBounds.
    int AddWJO(const char* path, std::int32_t id);
    // Index of the block with that path, -1 when absent or for null.
    int FindWJO(const char* path) const;
    // Copies the path (into pathSize bytes) and the ID (when id is not null)
    // of a block; false outside 0 .. count - 1, for a null path buffer or
    // one too small.
    bool GetWJO(int index, char* path, std::size_t pathSize, std::int32_t* id) const;
    // The path of a block in place; null outside the table.
    const char* GetWJOPath(int index) const;
    // 0 outside the table.
    std::uint8_t GetWJOLoadFlag(int index) const;
    // Does nothing outside the table.
    void SetWJOLoadFlag(int index, std::uint8_t flag);
    // Copies the path of the first block with the ID (when path is not
    // null); false when no block has it or the buffer is too small.
    bool GetWJOPathByID(char* path, std::size_t pathSize, std::int32_t id) const;
    // Null outside the table.
    SBlockBounds* GetWJOBounds(int index);

    // ---- Texture-pack names ----

    std::int32_t GetTextureNum() const { return m_packCount; }
    // Null outside the list.
    const char* GetTextureName(int index) const;
    // Whether the pack was loaded since the record was made; 0 outside.
    std::uint8_t GetTextureLoadedFlag(int index) const;
    void SetTextureLoadedFlag(int index, std::uint8_t flag);
    // Appends the name with loaded flag 0 unless FindTexture finds it;
    // null does nothing; a name too long or no memory is logged ("Error:
    // CWorldProject :: AddTexture()") and changes nothing.
    void AddTexture(const char* name);
    // Index of the pack name, -1 when absent or for null.
    int FindTexture(const char* name) const;

    // ---- Fields ----

    // 1 new, 2 a project was opened or saved, 3 a single object file was
    // opened. The world takes it when a project is opened and gives it back
    // before the project is saved.
    std::uint8_t m_state = kStateNew;

    // The blocks the world has read (by ID) and whether the read failed (a
    // missing, cut or unreadable file): the world writes back only blocks
    // read whole, so a file nobody read, or read in part, is never
    // overwritten, and a missing one is not made.
    struct SReadBlock {
        std::int32_t id;
        bool failed;
    };
    std::vector<SReadBlock> m_readBlocks;
    // The paths of the blocks whose read failed, as the table lists them,
    // in table order (the first block of a repeated ID).
    std::vector<std::string> GetUnreadBlockPaths() const;
    // The environment file the project names that was missing when the
    // project was opened (the world kept the environment it had, which a
    // save writes there); empty when it was read or since a save wrote it.
    std::string m_missingEnvironment;

private:
    using Path = char[kPathSize];

    // Room for `capacity` blocks (pack names); the entries are kept. False
    // when memory runs out (then nothing changes).
    bool ReserveBlocks(std::int32_t capacity);
    bool ReservePacks(std::int32_t capacity);
    // AddWJO and AddTexture without the length and duplicate tests; the
    // index of the new entry, -1 when memory runs out.
    int AppendBlock(const char* path, std::int32_t id);
    int AppendPack(const char* name);
    // A deep copy of the other record; false when memory runs out.
    bool CopyFrom(const CWorldProject& other);
    void Swap(CWorldProject& other);
    void FreeArrays();

    char m_projectDir[kPathSize] = {};
    char m_filePath[kPathSize] = {};
    char m_projectName[kNameSize] = {};
    // The four block arrays (engine heap), m_blockCount entries in use.
    Path* m_blockPaths = nullptr;
    std::int32_t* m_blockIDs = nullptr;
    std::uint8_t* m_loadFlags = nullptr;
    SBlockBounds* m_blockBounds = nullptr;
    std::int32_t m_blockCount = 0;
    std::int32_t m_blockCapacity = 0;
    // The two pack arrays (engine heap).
    Path* m_packNames = nullptr;
    std::uint8_t* m_packLoaded = nullptr;
    std::int32_t m_packCount = 0;
    std::int32_t m_packCapacity = 0;
};
