// The world's texture packs (main, paint, shadow-map and the temporary pack),
// the textures made on demand for painting, shadow maps and light maps, the
// tool texture sets and texture materials, and the one clean-up through which
// every deletion of a world texture passes, so no pointer of the world is
// left on a texture that is gone.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/AddressSet.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CQuickToolTexturePart.h"
#include "WJEngine2/Textures/CQuickToolTextureSet.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/CWorldScene.h"
#include "WJEngine2/World/ContainedName.h"
#include "WJEngine2/World/CompressFile.h"
#include "platform/win32/Files.h"
#include "platform/win32/Paths.h"

using world_scene::ForEachGridOfPatch;
using world_scene::ForEachPatch;

namespace {

// The longest path text this code accepts, without the terminator; a buffer for such text
// therefore needs one character more.
constexpr std::size_t kMaxText = 259;
// FindTexturePack lowers the text it is given and the stored pack name before comparing, so a
// reopened pack is found by this name whatever its capitals.
constexpr char kTempPackName[] = "temp.trc";

// The creating pattern of the world's lists: the first node becomes the
// head, later ones are appended through the list's own operation.
template <class T, class Append>
T* CreateInList(T*& head, Append append) {
    // The head stays where it is; the list's own operation links the new node behind it.
    if (head != nullptr) return append(head);
    T* node = new T;
    if (node == nullptr) return nullptr;
    head = node;
    return node;
}

// The deleting pattern: the head never stays on the node that goes.
template <class T, class Delete>
bool DeleteFromList(T*& head, T* node, Delete remove) {
    // A node that belongs to another list is refused here, before anything is unlinked or deleted.
    if (node == nullptr || head == nullptr || !head->HasNode(node)) return false;
    T* first = head->FindFirstNode();
    // The node is known to be in the list, so when the first node has no successor it must be the
    // node itself. It is deleted directly and the head becomes null, since no survivor is left to
    // take over.
    if (first->GetNextNode() == nullptr) {
        delete node;
        head = nullptr;
        return true;
    }
    // The head moves to a surviving node before the removal runs. With A, B, C in the list,
    // deleting A makes B the head, while deleting B or C puts the head back on A.
    head = first == node ? first->GetNextNode() : first;
    return remove(head, node);
}

// Packs are asked in list order and the first hit wins, so when two packs hold a texture of the
// same name, the one in the earlier pack is returned.
template <class Fn>
CTexture* FirstInPacks(CTexturePack* list, Fn&& find) {
    if (list == nullptr) return nullptr;
    for (CTexturePack* pack = list->GetFirstTexturePack(); pack != nullptr; pack = pack->GetNextNode()) {
        if (CTexture* texture = find(pack)) return texture;
    }
    return nullptr;
}

// A lower-case copy; the caller's text is left as it is.
std::string Lower(const char* text) {
    // A null text becomes an empty string, so callers can compare the result without a check of
    // their own.
    std::string copy = text != nullptr ? text : "";
    ConvertToLower(copy.data());
    return copy;
}

// Both arguments must be non-null, as the name is measured at once. A texture without a name
// matches nothing, and neither does a wanted name longer than 255 characters.
bool SameName(const CTexture* texture, const char* name) {
    const std::size_t length = std::strlen(name);
    return texture->m_name != nullptr && length <= 255 &&
           IsEqualByteString(texture->m_name, texture->m_nameLength, name, static_cast<int>(length));
}

// The block's pack name and path: the block path with the letters for its
// last three characters; the name is the file name part in lower case.
bool BlockPackNames(const CWorldProject& project, std::int32_t block, const char* letters, std::string* name,
                    std::string* path) {
    // The buffer starts zeroed, and an empty path counts as failure just like a refused look-up.
    char blockPath[kMaxText + 1] = {};
    if (!project.GetWJOPathByID(blockPath, sizeof blockPath, block) || blockPath[0] == '\0') return false;
    std::string changed = win32::ToSlashes(blockPath);
    // The replacement below counts back three characters from the end, which would wrap below zero
    // on a shorter path.
    if (changed.size() < 3) {
        WJ_LOG_FAILURE("Error: CWorld :: GetTexturePackOfBlock(), name too short");
        return false;
    }
    // With the letters "pnt", a block path "maps/a01.wjo" becomes "maps/a01.pnt". The last three
    // characters are replaced whatever they are; no dot is looked for.
    changed.replace(changed.size() - 3, 3, letters);
    *name = Lower(win32::SplitPath(changed).name.c_str());
    // Without a project folder the path stays relative, exactly as the block path gave it.
    const char* folder = project.GetProjectDirPath();
    *path = folder != nullptr ? win32::JoinPath(folder, changed) : changed;
    // Both results are already filled in when an overlong path is refused, so the caller must go
    // by the return value and not by the strings.
    return path->size() <= kMaxText;
}

// The block's pack of the list; when missing, a new one made by `create`
// (none without it).
CTexturePack* PackOfBlock(CWorld& world, CTexturePack* list, std::int32_t block, const char* letters,
                          CTexturePack* (CWorld::*create)()) {
    if (world.project == nullptr) return nullptr;
    std::string name;
    std::string path;
    if (!BlockPackNames(*world.project, block, letters, &name, &path)) return nullptr;
    // An empty list is no failure: the search is skipped and the first pack of the list may be
    // created below.
    if (list != nullptr) {
        for (CTexturePack* pack = list->GetFirstTexturePack(); pack != nullptr; pack = pack->GetNextNode()) {
            // A nameless pack is passed over, not the end of the walk.
            if (pack->GetTexturePackName() == nullptr) continue;
            // The match is on the name alone; neither path nor m_blockNumber is consulted. That is
            // how a pack opened by OpenBlockPack, which sets a path and a name but no block number
            // itself, is found here.
            if (Lower(pack->GetTexturePackName()) == name) return pack;
        }
    }
    if (create == nullptr) return nullptr;
    // The member function passed in decides which of the world's lists the pack joins, so it has
    // to belong to the same list as the one searched above.
    CTexturePack* pack = (world.*create)();
    if (pack == nullptr) return nullptr;
    pack->m_blockNumber = block;
    // The stored name is what the search above compares, so without it the next request for this
    // block would create a second pack.
    pack->SetTexturePackName(name.c_str());
    pack->SetTexturePackPath(path.c_str());
    return pack;
}

// A new texture of the pack with raw 32-bit pixels all `fill`; the texture
// is not kept when its pixels cannot be allocated.
CTexture* AddRawTexture(CTexturePack* pack, const char* name, std::uint32_t width, std::uint32_t height,
                        std::uint8_t fill) {
    // The width is widened first so that the product is formed in size_t and not in 32 bits. A 32
    // by 32 texture needs 32 * 32 * 4 = 4096 bytes.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    CTexture* texture = pack->AddNewTexture();
    if (texture == nullptr) return nullptr;
    // A width or height of zero gives no pixels and so takes the same failure path as a failed
    // allocation.
    std::uint8_t* pixels = bytes > 0 ? texture->AllocatePixels(bytes) : nullptr;
    if (pixels == nullptr || !texture->SetName(name)) {
        // The texture already belongs to the pack at this point, so it has to be taken out through
        // the pack.
        pack->DeleteTexture(texture);
        return nullptr;
    }
    // The fill value goes into every byte, so 255 sets all four bytes of a pixel and 0 clears
    // them.
    std::memset(pixels, fill, bytes);
    texture->m_width = width;
    texture->m_height = height;
    texture->m_bitsPerPixel = 32;
    texture->m_format = CTexture::kRaw;
    return texture;
}

}  // namespace

// ---------------------------------------------------------------- look-ups

CTexture* CWorld::GetTextureByName(const char* name) {
    if (name == nullptr) return nullptr;
    CTexture* texture = FirstInPacks(texturePackList, [name](CTexturePack* pack) {
        return pack->FindTextureByName(name);
    });
    // The texture is marked as used on a hit in the main packs; the paint and shadow-map look-ups
    // below leave the mark alone.
    if (texture != nullptr) texture->m_used = 1;
    return texture;
}

// A cache of one entry sits in front of the pack search: repeated requests for the same texture
// return lastFoundTexture without walking the packs. The cached pointer stays valid because
// ForgetTextures clears it before a texture is deleted.
CTexture* CWorld::FindTexture(const char* name, std::uint32_t hash) {
    if (name == nullptr || texturePackList == nullptr) return nullptr;
    // The hash is compared first as the cheap test; the name then settles it, since two names can
    // share a hash.
    if (lastFoundTexture != nullptr && lastFoundTexture->m_nameHash == hash && SameName(lastFoundTexture, name)) {
        return lastFoundTexture;
    }
    // The result is stored even when it is null, so a miss empties the cache and the same name is
    // searched for again next time.
    lastFoundTexture = FirstInPacks(texturePackList, [name, hash](CTexturePack* pack) {
        return pack->FindTextureByNameHash(name, hash);
    });
    if (lastFoundTexture != nullptr) lastFoundTexture->m_used = 1;
    return lastFoundTexture;
}

// Being const, the paint look-up keeps no cache and walks the paint packs on every call.
CTexture* CWorld::FindTexturePaint(const char* name) const {
    if (name == nullptr) return nullptr;
    return FirstInPacks(paintPackList, [name](CTexturePack* pack) { return pack->FindTextureByName(name); });
}

CTexture* CWorld::FindTexturePaintByNameHash(const char* name, std::uint32_t hash) const {
    if (name == nullptr) return nullptr;
    return FirstInPacks(paintPackList,
                        [name, hash](CTexturePack* pack) { return pack->FindTextureByNameHash(name, hash); });
}

CTexture* CWorld::FindTextureShadowMapByNameHash(const char* name, std::uint32_t hash) const {
    if (name == nullptr) return nullptr;
    return FirstInPacks(shadowMapPackList,
                        [name, hash](CTexturePack* pack) { return pack->FindTextureByNameHash(name, hash); });
}

// The text may be a full path or just a pack name, and capitals do not matter. The first pack that
// matches in either way is returned.
CTexturePack* CWorld::FindTexturePack(const char* text) const {
    if (text == nullptr || texturePackList == nullptr) return nullptr;
    const std::string wanted = Lower(text);
    for (CTexturePack* pack = texturePackList->GetFirstTexturePack(); pack != nullptr; pack = pack->GetNextNode()) {
        // This test comes before the name is looked at, so a pack without a path is not found by
        // its name either.
        if (pack->GetTexturePackPath() == nullptr) continue;
        if (Lower(pack->GetTexturePackPath()) == wanted) return pack;
        if (pack->GetTexturePackName() != nullptr && Lower(pack->GetTexturePackName()) == wanted) return pack;
    }
    return nullptr;
}

// The temporary pack is recognised by its mark and not by its name; the first marked pack in the
// list is taken.
CTexturePack* CWorld::GetTempTexturePack() const {
    if (texturePackList == nullptr) return nullptr;
    for (CTexturePack* pack = texturePackList->GetFirstTexturePack(); pack != nullptr; pack = pack->GetNextNode()) {
        if (pack->m_tempMark != 0) return pack;
    }
    return nullptr;
}

// ---------------------------------------------------------------- packs

namespace {

// The head is taken by reference because the first pack created has to become the world's list
// head. Every new pack gets the driver table at once, whichever list it joins.
CTexturePack* CreatePack(CTexturePack*& head, DriverTable* driver) {
    CTexturePack* pack = CreateInList(head, [](CTexturePack* list) { return list->AddNewTexturePack(); });
    if (pack != nullptr) pack->SetDriverTable(driver);
    return pack;
}

}  // namespace

CTexturePack* CWorld::CreateNewTexturePack() { return CreatePack(texturePackList, driver); }
CTexturePack* CWorld::CreateNewTexturePackPaint() { return CreatePack(paintPackList, driver); }
CTexturePack* CWorld::CreateNewTexturePackShadowMap() { return CreatePack(shadowMapPackList, driver); }

// The order matters: ForgetTexturePack walks the pack's own textures to find the pointers to
// clear, so it has to run while the pack still exists. Membership is tested first so that a pack
// of another list does not lose its references without being deleted.
bool CWorld::DeleteTexturePack(CTexturePack* pack) {
    if (pack == nullptr || texturePackList == nullptr || !texturePackList->HasNode(pack)) return false;
    ForgetTexturePack(pack);
    return DeleteFromList(texturePackList, pack,
                          [](CTexturePack* list, CTexturePack* node) { return list->DeleteTexturePack(node); });
}

// The paint list follows the same order as the main list: membership, then clearing the
// references, then deletion.
bool CWorld::DeleteTexturePackPaint(CTexturePack* pack) {
    if (pack == nullptr || paintPackList == nullptr || !paintPackList->HasNode(pack)) return false;
    ForgetTexturePack(pack);
    return DeleteFromList(paintPackList, pack,
                          [](CTexturePack* list, CTexturePack* node) { return list->DeleteTexturePack(node); });
}

bool CWorld::DeleteTexturePackShadowMap(CTexturePack* pack) {
    if (pack == nullptr || shadowMapPackList == nullptr || !shadowMapPackList->HasNode(pack)) return false;
    ForgetTexturePack(pack);
    return DeleteFromList(shadowMapPackList, pack,
                          [](CTexturePack* list, CTexturePack* node) { return list->DeleteTexturePack(node); });
}

namespace {

// The head must be the very list member that the remove function changes, which is why it is a
// reference; the loop ends when the removal of the last pack sets it to null.
void DeleteAllPacks(CWorld& world, CTexturePack*& head, bool (CWorld::*remove)(CTexturePack*)) {
    while (head != nullptr) {
        CTexturePack* last = head->GetLastTexturePack();
        // The driver's textures are released while the pack and its textures still exist.
        last->ReleaseDriverTextures();
        // A refused removal leaves the list as it was, so going on would ask for the same last
        // pack without end.
        if (!(world.*remove)(last)) break;
    }
    head = nullptr;
}

}  // namespace

void CWorld::DeleteAllTexturePacks() { DeleteAllPacks(*this, texturePackList, &CWorld::DeleteTexturePack); }
void CWorld::DeleteAllTexturePackPaint() { DeleteAllPacks(*this, paintPackList, &CWorld::DeleteTexturePackPaint); }
void CWorld::DeleteAllTexturePackShadowMap() {
    DeleteAllPacks(*this, shadowMapPackList, &CWorld::DeleteTexturePackShadowMap);
}

// Asking for the pack creates it when missing, so a caller that only wants to know whether one
// exists should use FindTexturePackPaintOfBlock.
CTexturePack* CWorld::GetTexturePackPaintOfBlock(std::int32_t block) {
    return PackOfBlock(*this, paintPackList, block, "pnt", &CWorld::CreateNewTexturePackPaint);
}

// With no create function, a missing pack gives null and the list stays unchanged.
CTexturePack* CWorld::FindTexturePackPaintOfBlock(std::int32_t block) {
    return PackOfBlock(*this, paintPackList, block, "pnt", nullptr);
}

CTexturePack* CWorld::GetTexturePackShadowMapOfBlock(std::int32_t block) {
    return PackOfBlock(*this, shadowMapPackList, block, "shd", &CWorld::CreateNewTexturePackShadowMap);
}

namespace {

CTexturePack* OpenBlockPack(CWorld& world, const char* path, CTexturePack* (CWorld::*create)(),
                            bool (CWorld::*remove)(CTexturePack*), const char* failure) {
    if (path == nullptr) return nullptr;
    std::string source = win32::ResolveCaseInsensitive(path);
    // When no matching file is found by ignoring case, the path is tried as given, with its
    // slashes converted.
    if (source.empty()) source = win32::ToSlashes(path);
    // A missing file is an ordinary result and is not logged, unlike one that exists but cannot be
    // read.
    if (!win32::FileExists(source.c_str())) return nullptr;
    // The file is only read: a packed file is inflated into memory.
    CByteBuffer bytes;
    if (!ReadFileBytes(source.c_str(), &bytes)) {
        WJ_LOG_FAILURE(failure);
        return nullptr;
    }
    // The buffer is declared before the unpacked view, so it is destroyed after it.
    CUnpackedBytes plain(bytes.Data(), bytes.Size());
    if (plain.UnpackFailed()) WJ_LOG_FAILURE(failure);
    CTexturePack* pack = (world.*create)();
    if (pack == nullptr) {
        WJ_LOG_FAILURE(failure);
        return nullptr;
    }
    // When unpacking failed, the short circuit keeps the loader from running on unusable bytes.
    // The new pack is already in the world's list by now, so it is taken out again through the
    // matching remove function, which also corrects the list head.
    if (plain.UnpackFailed() || !pack->LoadTexturePackFromBytes(plain.Data(), plain.Size())) {
        (world.*remove)(pack);
        return nullptr;
    }
    // The overload with an error code reports a failure to form the absolute path here instead of
    // throwing; the path as resolved is then stored.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(source, error);
    // The temporary string made from the full path lives until the end of this statement, so the
    // pointer is valid only during the call.
    pack->SetTexturePackPath(error ? source.c_str() : full.string().c_str());
    // PackOfBlock compares this name, in lower case, with the one derived from the block path, so
    // later requests for the block meet this pack.
    pack->SetTexturePackName(win32::SplitPath(source).name.c_str());
    return pack;
}

}  // namespace

CTexturePack* CWorld::OpenTexturePackPaint(const char* path) {
    return OpenBlockPack(*this, path, &CWorld::CreateNewTexturePackPaint, &CWorld::DeleteTexturePackPaint,
                         "Error: CWorld :: OpenTexturePackPaint()");
}

CTexturePack* CWorld::OpenTexturePackShadowMap(const char* path) {
    return OpenBlockPack(*this, path, &CWorld::CreateNewTexturePackShadowMap, &CWorld::DeleteTexturePackShadowMap,
                         "Error: CWorld :: OpenTexturePackShadowMap()");
}

// ---------------------------------------------------------------- textures made on demand

CTexture* CWorld::GetPaintTexture(CPolygon* polygon, const char* name, std::uint32_t width, std::uint32_t height) {
    // The polygon only serves to find its object, whose block number selects the paint pack. The
    // texture is then looked up there by name and made if missing.
    if (polygon == nullptr || name == nullptr) return nullptr;
    CWJObject* object = FindWJObjectByPolygon(polygon);
    if (object == nullptr) return nullptr;
    CTexturePack* pack = GetTexturePackPaintOfBlock(object->m_blockNumber);
    if (pack == nullptr) return nullptr;
    // The pack may have been found and not just created, so the world's current driver table is
    // handed over on each request.
    pack->SetDriverTable(driver);
    // An existing texture is returned with the size it has; the requested width and height count
    // only when a new one is made.
    if (CTexture* found = pack->FindTextureByName(name)) return found;
    CTexture* texture = AddRawTexture(pack, name, width, height, 0);
    if (texture == nullptr) {
        WJ_LOG_FAILURE("Error: CWorld :: GetPaintTexture");
        return nullptr;
    }
    texture->m_generated = 1;
    // The object is marked only when a texture was really added, not when an existing one was
    // found.
    object->m_sourceMark = 1;
    // Binding comes last, when the pixels, size, format and name are all in place.
    BindNewPaintTexture(texture);
    return texture;
}

CTexture* CWorld::GetShadowMapTexture(CPolygonsGrid* grid, const char* name, std::uint32_t width,
                                      std::uint32_t height) {
    // A grid without a name is refused as well, although the name for the texture comes from the
    // caller.
    if (grid == nullptr || name == nullptr || grid->GetName() == nullptr) return nullptr;
    CWJObject* object = FindWJObjectByPolygonsGrid(grid);
    if (object == nullptr) return nullptr;
    CTexturePack* pack = GetTexturePackShadowMapOfBlock(object->m_blockNumber);
    if (pack == nullptr) return nullptr;
    pack->SetDriverTable(driver);
    if (CTexture* found = pack->FindTextureByName(name)) return found;
    // A new shadow map starts with every byte at 255, whereas paint and light-map textures start
    // at zero.
    CTexture* texture = AddRawTexture(pack, name, width, height, 255);
    if (texture != nullptr) texture->m_generated = 1;
    return texture;
}

void CWorld::DeleteShadowMapTexture(CTexture* texture) {
    if (texture == nullptr || shadowMapPackList == nullptr) return;
    for (CTexturePack* pack = shadowMapPackList->GetFirstTexturePack(); pack != nullptr; pack = pack->GetNextNode()) {
        // Ownership is checked pack by pack, so a texture that is in no shadow-map pack is neither
        // forgotten nor deleted.
        if (pack->FindTexture(texture) != nullptr) {
            // The world's pointers are cleared first, because afterwards the address would belong
            // to a texture that is gone.
            ForgetTexture(texture);
            pack->DeleteTexture(texture);
            return;
        }
    }
}

CTexture* CWorld::CreateLightmapTexture(CPolygon* polygon) {
    if (polygon == nullptr) return nullptr;
    // When no grid holds the polygon, the null result is passed on and refused by the overload
    // below.
    return CreateLightmapTexture(polygon, FindPolygonsGridByPolygon(polygon));
}

CTexture* CWorld::CreateLightmapTexture(CPolygon* polygon, CPolygonsGrid* grid) {
    if (polygon == nullptr || grid == nullptr) return nullptr;
    CTexturePack* pack = grid->GetLightmapTexturePack();
    // Light maps live in a pack owned through the grid, not in one of the world's lists; it is
    // made when the first light map is requested.
    if (pack == nullptr) pack = grid->CreateLightmapTexturePack();
    if (pack == nullptr) {
        WJ_LOG_FAILURE("Error: CWorld :: CreateLightmapTexture");
        return nullptr;
    }
    pack->SetDriverTable(driver);
    char name[32];
    // The number follows the pack's current count: with three textures present the new one is
    // called "lightmap4". The prefix and the digits of an int fit well within 32 characters.
    std::snprintf(name, sizeof name, "lightmap%d", pack->GetTextureNum() + 1);
    CTexture* texture = AddRawTexture(pack, name, 32, 32, 0);
    if (texture == nullptr) WJ_LOG_FAILURE("Error: CWorld :: CreateLightmapTexture");
    return texture;
}

CTexture* CWorld::LoadTempTexture(const char* name, const char* folder) {
    if (name == nullptr || folder == nullptr) return nullptr;
    // Here the last found texture is matched by name alone, so the folder plays no part when the
    // same name is asked for twice in a row.
    if (lastFoundTexture != nullptr && SameName(lastFoundTexture, name)) return lastFoundTexture;
    // The sum counts the separator between folder and name: a folder of 200 characters leaves room
    // for a name of 58, giving 259, while 59 is refused. The name must also pass IsContainedName
    // before it is joined to the folder.
    if (!IsContainedName(name) || std::strlen(folder) + 1 + std::strlen(name) > kMaxText) {
        WJ_LOG_FAILURE("Error: CWorld :: LoadTempTexture( ), refused name");
        return nullptr;
    }
    std::string path = win32::ResolveCaseInsensitive(win32::JoinPath(folder, win32::ToSlashes(name)));
    if (path.empty() || !win32::FileExists(path.c_str())) return nullptr;
    // The remembered pointer is null at first and again after its pack was deleted, so a pack that
    // still carries the mark is looked for before another is chosen.
    if (tempTexturePack == nullptr) tempTexturePack = GetTempTexturePack();
    if (tempTexturePack == nullptr) {
        // A project saved with its temporary pack reads it back as a plain
        // main pack of that name: new temporary textures join it, since a
        // second pack of the same file name would overwrite it on save.
        CTexturePack* pack = FindTexturePack(kTempPackName);
        if (pack == nullptr) pack = CreateNewTexturePack();
        if (pack == nullptr) {
            WJ_LOG_FAILURE("Error: CWorld :: LoadTempTexture( )");
            return nullptr;
        }
        // A pack found by name keeps the name it has; only a nameless one, such as a newly created
        // pack, is named here.
        if (pack->GetTexturePackName() == nullptr) pack->SetTexturePackName(kTempPackName);
        pack->m_tempMark = 1;
        // Saved with the project, and marked so in its file, so that it is
        // saved again after the project is reopened.
        pack->m_projectFlag = 1;
        tempTexturePack = pack;
    }
    // The insert result also becomes the cached texture, so an immediate second request for the
    // same name returns without reading the file again.
    lastFoundTexture = tempTexturePack->InsertTGATextureInto(path.c_str(), name);
    return lastFoundTexture;
}

// The old text is freed before the new one is copied, so the argument must not point into
// localTextureDir. A null folder just clears the setting, and a failed copy leaves it null too.
void CWorld::SetLocalDirTexture(const char* folder) {
    EngineFree(localTextureDir);
    localTextureDir = nullptr;
    if (folder == nullptr) return;
    localTextureDir = CopyTextToEngineHeap(folder);
    if (localTextureDir == nullptr) WJ_LOG_FAILURE("Error: CWorld :: SetLocalDirTexture()");
}

// ---------------------------------------------------------------- tool texture sets and materials

CQuickToolTextureSet* CWorld::CreateNewQuickToolTextureSet() {
    return CreateInList(quickToolTextureSetList, [](CQuickToolTextureSet* list) { return list->AddNew(); });
}

CRoadTextureSet* CWorld::CreateNewRoadTextureSet() {
    return CreateInList(roadTextureSetList, [](CRoadTextureSet* list) { return list->AddNew(); });
}

CTextureMaterial* CWorld::CreateNewTextureMaterial() {
    return CreateInList(textureMaterialList, [](CTextureMaterial* list) { return list->AddNew(); });
}

// DeleteFromList does the checks for null and for membership and keeps the list head valid; the
// road sets and texture materials below rely on it in the same way.
bool CWorld::DeleteQuickToolTextureSet(CQuickToolTextureSet* set) {
    return DeleteFromList(quickToolTextureSetList, set, [](CQuickToolTextureSet* list, CQuickToolTextureSet* node) {
        return list->DeleteQuickToolTextureSet(node);
    });
}

bool CWorld::DeleteRoadTextureSet(CRoadTextureSet* set) {
    return DeleteFromList(roadTextureSetList, set, [](CRoadTextureSet* list, CRoadTextureSet* node) {
        return list->DeleteRoadTextureSet(node);
    });
}

bool CWorld::DeleteTextureMaterial(CTextureMaterial* material) {
    return DeleteFromList(textureMaterialList, material, [](CTextureMaterial* list, CTextureMaterial* node) {
        return list->DeleteTextureMaterial(node);
    });
}

// The three lists are emptied from the end, one node at a time. As with the packs, a refused
// deletion leaves the loop, which could otherwise never finish.
void CWorld::DeleteAllToolTextureSets() {
    while (quickToolTextureSetList != nullptr) {
        if (!DeleteQuickToolTextureSet(quickToolTextureSetList->FindLastNode())) break;
    }
    while (roadTextureSetList != nullptr) {
        if (!DeleteRoadTextureSet(roadTextureSetList->FindLastNode())) break;
    }
    while (textureMaterialList != nullptr) {
        if (!DeleteTextureMaterial(textureMaterialList->FindLastNode())) break;
    }
    quickToolTextureSetList = nullptr;
    roadTextureSetList = nullptr;
    textureMaterialList = nullptr;
}

void CWorld::ResetQuickToolTextureParts() {
    if (quickToolTextureSetList == nullptr) return;
    quickToolTextureSetList->ForEachNode([](CQuickToolTextureSet* set) {
        // A set may exist without parts, so its part list is tested before the walk.
        if (set->m_parts != nullptr) set->m_parts->ForEachNode([](CQuickToolTexturePart* part) {
            part->m_currentItem = 0;
        });
    });
}

namespace {

// The numbers in a part's name: the first run of digits, and the next run
// after the one character that follows it. -1 where a run is missing.
void PartNumbers(const char* name, std::int64_t* first, std::int64_t* second) {
    *first = *second = -1;
    // A null name turns into empty text here, so both numbers stay at -1.
    const std::string text = Lower(name);
    std::size_t i = text.find_first_of("0123456789");
    if (i == std::string::npos) return;
    std::int64_t value = 0;
    // The value is capped at every step, so a long run of digits cannot overflow. The cap of 2 to
    // the power 40 lies above the 32-bit range, so a capped number cannot equal one a caller asks
    // for.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 1LL << 40);
    *first = value;
    if (i >= text.size()) return;
    // The character at i ended the first run and is no digit, so the search starts after it;
    // further separators are skipped too. Both "a12_7" and "a12--7" give 12 and 7.
    i = text.find_first_of("0123456789", i + 1);
    if (i == std::string::npos) return;
    value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 1LL << 40);
    *second = value;
}

// The stored text is compared as it stands, while the wanted text was lowered by the caller.
bool SameText(const char* stored, const std::string& wanted) { return stored != nullptr && wanted == stored; }

}  // namespace

CQuickToolTexturePart* CWorld::FindQuickToolTexturePart(const char* setName, const char* toolName, std::int32_t a,
                                                        std::int32_t b) {
    if (setName == nullptr || toolName == nullptr || quickToolTextureSetList == nullptr) return nullptr;
    const std::string set = Lower(setName);
    const std::string tool = Lower(toolName);
    // The first pass wants the set name, the tool name and both numbers; the second drops the tool
    // name and the second number. With parts "p3_1" and "p3_2", asking for 3 and 5 finds nothing
    // in the first pass and gets "p3_1" in the second.
    for (int pass = 0; pass < 2; ++pass) {
        for (CQuickToolTextureSet* s = quickToolTextureSetList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
            if (!SameText(s->GetName(), set) || (pass == 0 && !SameText(s->GetToolName(), tool))) continue;
            if (s->m_parts == nullptr) continue;
            for (CQuickToolTexturePart* part = s->m_parts->FindFirstNode(); part != nullptr;
                 part = part->GetNextNode()) {
                std::int64_t first = 0;
                std::int64_t second = 0;
                PartNumbers(part->GetName(), &first, &second);
                // A missing number is -1, so the tests for zero or more keep a caller's -1 from
                // matching a part that has no number.
                if (pass == 0 && first >= 0 && second >= 0 && first == a && second == b) return part;
                if (pass == 1 && first >= 0 && first == a) return part;
            }
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- clean-up

namespace {

// Every polygon of the world that may hold a texture pointer: the objects'
// main and level-of-detail grids, the world's own water and sun objects, the
// roads' surface polygons. fnGrid(grid) sees each grid first.
template <class GridFn, class PolygonFn>
void ForEachTextureHolder(CWorld& world, GridFn&& onGrid, PolygonFn&& onPolygon) {
    // Both the patches of listed objects and those of the world's special objects pass through
    // this one step, so a grid's own pointers are handled before those of its polygons.
    auto grid = [&](CPolygonsGrid* g) {
        onGrid(g);
        for (int i = 0; i < g->GetPolygonNum(); ++i) {
            if (CPolygon* polygon = g->GetPolygon(i)) onPolygon(polygon);
        }
    };
    // Null is accepted because the water and sun objects are passed in unchecked; an object
    // without patches is skipped.
    auto object = [&](CWJObject* o) {
        if (o == nullptr || o->GetPatchList() == nullptr) return;
        for (int j = 0; j < o->GetPatchNum(); ++j) {
            if (CPatch* patch = o->GetPatch(j)) ForEachGridOfPatch(patch, grid);
        }
    };
    if (world.objectList != nullptr) {
        for (CWJObject* o = world.objectList->FindFirstWJObject(); o != nullptr; o = o->GetNextWJObject()) object(o);
    }
    // These objects are held in members of their own, so they are walked in addition to the object
    // list.
    for (CWJObject* o : world.seaWaterObjects) object(o);
    object(world.underWaterObject);
    object(world.sunSphereObject);
    if (world.roadList != nullptr) {
        for (CRoad* road = world.roadList->FindFirstNode(); road != nullptr; road = road->GetNextNode()) {
            for (int i = 0; i < road->m_polygonCount; ++i) {
                if (CPolygon* polygon = road->GetRoadPolygon(i)) onPolygon(polygon);
            }
        }
    }
}

// The one walk behind every clean-up. The predicate decides which textures are going, so a single
// texture, a whole pack or a batch costs one pass over the world. It must run before the deletion,
// and a new member of the world that keeps a texture pointer needs its own clear here.
template <class Gone>
void ForgetTextures(CWorld& world, Gone&& gone) {
    // The slot is taken by reference so that the holder's own pointer is set to null, not a copy
    // of it.
    auto clear = [&](CTexture*& slot) {
        if (slot != nullptr && gone(slot)) slot = nullptr;
    };
    clear(world.lastFoundTexture);
    ForEachTextureHolder(
        world,
        [&](CPolygonsGrid* grid) {
            clear(grid->m_mainTexture);
            clear(grid->m_paintTexture);
            clear(grid->m_bumpMapTexture);
            clear(grid->m_shadowMapTexture);
        },
        [&](CPolygon* polygon) {
            for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
                CTexture* texture = polygon->GetTexture(layer);
                // Polygon layers are read and written through the polygon's methods, so they
                // cannot go through the clear helper.
                if (texture != nullptr && gone(texture)) polygon->SetTexture(layer, nullptr);
            }
        });
    if (world.lightList != nullptr) {
        for (CLight* light = world.lightList->FindFirstNode(); light != nullptr; light = light->GetNextNode()) {
            clear(light->m_coronaTexture);
        }
    }
    for (CWorld::STextureSlot& slot : world.skyBoxSlots) clear(slot.texture);
    clear(world.sunSlot.texture);
}

}  // namespace

// Only the address is compared; the texture itself is not read, and nothing is deleted here.
void CWorld::ForgetTexture(const CTexture* texture) {
    if (texture == nullptr) return;
    ForgetTextures(*this, [texture](const CTexture* candidate) { return candidate == texture; });
}

void CWorld::ForgetTexturePack(const CTexturePack* pack) {
    if (pack == nullptr) return;
    // This is cleared even when the pack holds no textures, since LoadTempTexture would otherwise
    // go on inserting into a deleted pack.
    if (tempTexturePack == pack) tempTexturePack = nullptr;
    std::vector<const CTexture*> textures;
    // One texture is enough to enter the pack's texture list, because the walk goes back to the
    // first node from there. If index 0 gives nothing, the last inserted texture serves as the way
    // in.
    const CTexture* any = pack->GetTexture(0);
    if (any == nullptr) any = pack->GetLastInsertedTexture();
    if (any != nullptr) {
        for (const CTexture* t = any->FindFirstNode(); t != nullptr; t = t->GetNextNode()) textures.push_back(t);
    }
    // An empty pack can have no references to its textures, so the walk over the whole world is
    // saved.
    if (textures.empty()) return;
    // The addresses are sorted once, before the walk asks Contains about each texture pointer it
    // meets.
    address_set::Sort(textures.data(), textures.size());
    ForgetTextures(*this, [&textures](const CTexture* candidate) {
        return address_set::Contains(textures.data(), textures.size(), candidate);
    });
}

// Deletes a batch in three steps: find the pack of each texture, clear all references in one walk
// over the world, then delete. Calling DeleteShadowMapTexture in a loop would repeat that walk for
// every texture.
void CWorld::DeleteShadowMapTextures(CTexture* const* textures, int count) {
    if (textures == nullptr || count <= 0 || shadowMapPackList == nullptr) return;
    std::vector<std::pair<CTexture*, CTexturePack*>> found;
    std::vector<CTexture*> wanted(textures, textures + count);
    std::sort(wanted.begin(), wanted.end());
    // Duplicates have to go, or the same texture would be deleted twice at the end. An input of B,
    // A, B, null is left as one null, one A and one B.
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (CTexture* texture : wanted) {
        if (texture == nullptr) continue;
        for (CTexturePack* pack = shadowMapPackList->GetFirstTexturePack(); pack != nullptr; pack = pack->GetNextNode()) {
            if (pack->FindTexture(texture) != nullptr) {
                // Textures are added in the order of the sorted list, so the found entries are
                // sorted by address as well, which the binary search below depends on. A texture
                // that no shadow-map pack holds is left out and stays untouched.
                found.emplace_back(texture, pack);
                break;
            }
        }
    }
    if (found.empty()) return;
    ForgetTextures(*this, [&found](const CTexture* candidate) {
        // The search yields the first entry whose address is not below the candidate's, so
        // equality still has to be tested before the candidate counts as going.
        const auto at = std::lower_bound(found.begin(), found.end(), candidate,
                                         [](const auto& entry, const CTexture* t) { return entry.first < t; });
        return at != found.end() && at->first == candidate;
    });
    // By now the world's slots have been cleared, and each texture is deleted by the pack that was
    // found to hold it.
    for (const auto& [texture, pack] : found) pack->DeleteTexture(texture);
}
