// Materials and maps: a material of any class, the Standard material whose
// map 1 is its diffuse map, the multi/sub-object material, and the bitmap
// texture with its file path. Materials and maps do not own each other.
#pragma once

#include <string>
#include <vector>

#include "platform/maxsdk/MaxTypes.h"

// A map of any class.
class MAXSDK_API Texmap {
public:
    explicit Texmap(Class_ID id) : m_classId(id) {}
    virtual ~Texmap();
    Class_ID ClassID() const { return m_classId; }

private:
    Class_ID m_classId;
};

// A bitmap texture (class kBitmapTextureClassId).
class MAXSDK_API BitmapTex : public Texmap {
public:
    explicit BitmapTex(const std::string& mapName = "") : Texmap(kBitmapTextureClassId), m_mapName(mapName) {}
    ~BitmapTex() override;
    // The bitmap's file path, never null.
    const TCHAR* GetMapName() const { return m_mapName.c_str(); }
    void SetMapName(const std::string& mapName) { m_mapName = mapName; }

private:
    std::string m_mapName;
};

// A material of any class, without sub-materials or maps of its own.
class MAXSDK_API Mtl {
public:
    explicit Mtl(Class_ID id) : m_classId(id) {}
    virtual ~Mtl();
    Class_ID ClassID() const { return m_classId; }
    virtual int NumSubMtls();
    // Null for an index outside the sub-materials or a slot left empty.
    virtual Mtl* GetSubMtl(int i);
    // Null for a map number the material has no map at.
    virtual Texmap* GetSubTexmap(int i);

private:
    Class_ID m_classId;
};

// The Standard material (class kStandardMaterialClassId); map 1 is its
// diffuse map.
class MAXSDK_API StdMat : public Mtl {
public:
    static constexpr int kMapSlots = 12;
    static constexpr int kDiffuseMap = 1;

    StdMat() : Mtl(kStandardMaterialClassId) {}
    Texmap* GetSubTexmap(int i) override;
    void SetSubTexmap(int i, Texmap* map);

private:
    Texmap* m_maps[kMapSlots] = {};
};

// The multi/sub-object material (class kMultiSubMaterialClassId): a list of
// sub-materials a face chooses by its material ID.
class MAXSDK_API MultiMtl : public Mtl {
public:
    explicit MultiMtl(int count = 0) : Mtl(kMultiSubMaterialClassId), m_subs(count > 0 ? count : 0, nullptr) {}
    int NumSubMtls() override;
    Mtl* GetSubMtl(int i) override;
    void SetNumSubMtls(int count);
    void SetSubMtl(int i, Mtl* sub);

private:
    std::vector<Mtl*> m_subs;
};
