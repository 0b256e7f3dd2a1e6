// Helpers of the exporter tests: the built plug-in loaded through the
// platform loader, scenes built in the host stand-in, and a reader of the
// object files the exporter writes that walks the records field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/maxsdk/Material.h"
#include "platform/maxsdk/Node.h"
#include "platform/maxsdk/PlugIn.h"
#include "platform/win32/Library.h"
#include "tests/support/BuildPaths.h"

// The plug-in library, loaded once for the test program and kept loaded.
struct SkiffPlugin {
    win32::HMODULE module = nullptr;
    DllMainFunction dllMain = nullptr;
    LibDescriptionFunction libDescription = nullptr;
    LibNumberClassesFunction libNumberClasses = nullptr;
    LibClassDescFunction libClassDesc = nullptr;
    LibVersionFunction libVersion = nullptr;

    static const SkiffPlugin& Get() {
        static const SkiffPlugin plugin = [] {
            SkiffPlugin p;
            p.module = win32::LoadLibraryA(WJ_SKIFF_PLUGIN);
            p.dllMain = p.Find<DllMainFunction>("DllMain");
            p.libDescription = p.Find<LibDescriptionFunction>("LibDescription");
            p.libNumberClasses = p.Find<LibNumberClassesFunction>("LibNumberClasses");
            p.libClassDesc = p.Find<LibClassDescFunction>("LibClassDesc");
            p.libVersion = p.Find<LibVersionFunction>("LibVersion");
            return p;
        }();
        return plugin;
    }
    template <typename Function>
    Function Find(const char* name) const {
        return reinterpret_cast<Function>(win32::GetProcAddress(module, name));
    }
    bool Complete() const {
        return module != nullptr && dllMain != nullptr && libDescription != nullptr && libNumberClasses != nullptr &&
               libClassDesc != nullptr && libVersion != nullptr;
    }
    // A new exporter from the library's class descriptor.
    std::unique_ptr<SceneExport> MakeExporter() const {
        ClassDesc* desc = Complete() ? libClassDesc(0) : nullptr;
        return std::unique_ptr<SceneExport>(desc != nullptr ? static_cast<SceneExport*>(desc->Create(FALSE))
                                                            : nullptr);
    }
};

// A scene built by a test; it owns the objects, materials and maps it made.
struct STestScene {
    IScene scene;
    ExpInterface exportInterface;
    Interface host;
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Mtl>> materials;
    std::vector<std::unique_ptr<Texmap>> maps;

    STestScene() { exportInterface.theScene = &scene; }
    STestScene(const STestScene&) = delete;
    STestScene& operator=(const STestScene&) = delete;

    template <typename T, typename... Args>
    T* Make(Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = made.get();
        if constexpr (std::is_base_of_v<Object, T>) objects.push_back(std::move(made));
        else if constexpr (std::is_base_of_v<Mtl, T>) materials.push_back(std::move(made));
        else maps.push_back(std::move(made));
        return raw;
    }
    // A node under the root with the object, the transform (both of its
    // transforms) and the material.
    INode* Add(std::optional<std::string> name, Object* object, const Matrix3& tm = Matrix3(), Mtl* mtl = nullptr) {
        INode* node = scene.GetRootNode()->AddChild(std::move(name));
        node->SetObject(object);
        node->SetTransform(tm);
        node->SetMtl(mtl);
        return node;
    }
    // A Standard material whose diffuse map is a bitmap at the path.
    StdMat* BitmapMaterial(const std::string& path) {
        StdMat* material = Make<StdMat>();
        material->SetSubTexmap(StdMat::kDiffuseMap, Make<BitmapTex>(path));
        return material;
    }
};

// One triangle (0, 1, 2) over three vertices, with texture vertices.
inline Mesh TriangleMesh() {
    Mesh mesh;
    mesh.verts = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    mesh.faces = {Face(0, 1, 2)};
    mesh.tVerts = {{0.25f, 0.75f, 0}, {0.5f, 0.0f, 0}, {1.0f, 0.5f, 0}};
    mesh.tvFace = {TVFace(0, 1, 2)};
    return mesh;
}

// A mirror by a negative scale of x.
inline Matrix3 MirrorX() { return Matrix3({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}); }

// An object file as the exporter writes it, read field by field (fixed
// fields skipped by their sizes). `ok` is false when the bytes end early or
// the magic differs.
struct SExportedPolygon {
    std::int32_t firstIndex = 0;
    std::string textures[8];
    float uv[24][2] = {};
};
struct SExportedRecord {
    std::string names[3];  // object, patch, grid
    std::size_t size = 0;
    std::uint16_t vertexCount = 0;
    std::int32_t indexCount = 0;
    std::int32_t polygonCount = 0;
    std::vector<float> positions;  // x, y, z as written
    std::vector<std::uint16_t> indices;
    std::vector<SExportedPolygon> polygons;
};
struct SExportedFile {
    bool ok = false;
    std::int32_t count = 0;
    std::vector<SExportedRecord> records;

    static SExportedFile Parse(const std::string& bytes) {
        SExportedFile file;
        Cursor in{bytes};
        if (bytes.compare(0, 10, std::string("WJO!V0.01\0", 10)) != 0) return file;
        in.at = 10;
        file.count = in.I32();
        for (std::int32_t r = 0; r < file.count && in.ok; ++r) {
            SExportedRecord record;
            const std::size_t start = in.at;
            record.names[0] = in.Str16();
            in.Skip(108);
            record.names[1] = in.Str16();
            in.Skip(64);
            record.names[2] = in.Str16();
            in.Skip(13);
            record.vertexCount = in.U16();
            in.Skip(4);
            record.indexCount = in.I32();
            in.Skip(4);
            record.polygonCount = in.I32();
            in.Skip(18);
            for (int i = 0; i < 3 * record.vertexCount && in.ok; ++i) record.positions.push_back(in.F32());
            for (int i = 0; i < record.indexCount && in.ok; ++i) record.indices.push_back(in.U16());
            in.Skip(2u * record.vertexCount);
            for (int p = 0; p < record.polygonCount && in.ok; ++p) {
                SExportedPolygon polygon;
                in.Skip(27);
                polygon.firstIndex = in.I32();
                in.Skip(20);
                for (std::string& texture : polygon.textures) texture = in.Str16();
                in.Skip(48);
                for (auto& pair : polygon.uv) {
                    pair[0] = in.F32();
                    pair[1] = in.F32();
                }
                record.polygons.push_back(polygon);
            }
            in.Skip(3);
            record.size = in.at - start;
            file.records.push_back(std::move(record));
        }
        file.ok = in.ok && in.at == bytes.size();
        return file;
    }

private:
    struct Cursor {
        const std::string& bytes;
        std::size_t at = 0;
        bool ok = true;
        bool Take(void* out, std::size_t n) {
            if (!ok || bytes.size() - at < n) return ok = false;
            std::memcpy(out, bytes.data() + at, n);
            at += n;
            return true;
        }
        void Skip(std::size_t n) {
            if (!ok || bytes.size() - at < n) ok = false;
            else at += n;
        }
        std::uint32_t Le(std::size_t n) {
            unsigned char raw[4] = {};
            Take(raw, n);
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < n; ++i) value |= static_cast<std::uint32_t>(raw[i]) << (8 * i);
            return value;
        }
        std::uint16_t U16() { return static_cast<std::uint16_t>(Le(2)); }
        std::int32_t I32() { return static_cast<std::int32_t>(Le(4)); }
        float F32() {
            const std::uint32_t bits = Le(4);
            float value;
            std::memcpy(&value, &bits, 4);
            return value;
        }
        std::string Str16() {
            const std::uint16_t length = U16();
            std::string text(length, '\0');
            if (length > 0) Take(text.data(), length);
            return text;
        }
    };
};
