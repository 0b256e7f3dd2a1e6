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
    CBinaryReader in(data, size);
    CWJObject* list = new CWJObject;
    list->RecountAndRefreshWJObjectList();
    for (int record = 0; record < 8 && in.Remaining() > 0; ++record) {
        CWJObject* object = list->AddNewWJObject();
        if (object == nullptr || !object->OpenFrom(in)) break;
        CByteBuffer copy;
        CBinaryWriter out(CByteBuffer::Sink, &copy);
        if (object->SaveTo(out) && out.Flush()) {
            CBinaryReader again(copy.Data(), copy.Size());
            CWJObject* twin = list->AddNewWJObject();
            if (twin != nullptr) twin->OpenFrom(again);
        }
    }
    // Deleting the first object last keeps the list's links valid.
    while (CWJObject* last = list->FindLastWJObject()) {
        if (last == list) break;
        list->DeleteWJObject(last);
    }
    delete list;
    return 0;
}
