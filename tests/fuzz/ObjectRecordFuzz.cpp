// Fuzz target of the object record reader: object records read one after
// another from the input bytes into new objects of a list, as the world
// reads an object file; the reading stops at the first record that fails.
// Every record that reads is written again and read back.
#include <cstdint>
#include <cstdio>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Objects/CWJObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::FILE* file = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    CBinaryReader in(file);
    CWJObject* list = new CWJObject;
    list->RecountAndRefreshWJObjectList();
    for (int record = 0; record < 8 && in.Remaining() > 0; ++record) {
        CWJObject* object = list->AddNewWJObject();
        if (object == nullptr || !object->OpenFrom(in)) break;
        if (std::FILE* copy = std::tmpfile()) {
            CBinaryWriter out(copy);
            if (object->SaveTo(out) && out.Flush()) {
                std::rewind(copy);
                CBinaryReader again(copy);
                CWJObject* twin = list->AddNewWJObject();
                if (twin != nullptr) twin->OpenFrom(again);
            }
            std::fclose(copy);
        }
    }
    // Deleting the first object last keeps the list's links valid.
    while (CWJObject* last = list->FindLastWJObject()) {
        if (last == list) break;
        list->DeleteWJObject(last);
    }
    delete list;
    std::fclose(file);
    return 0;
}
