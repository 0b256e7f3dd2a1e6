// The bases of a plug-in: the class descriptor through which the host learns
// about and creates a plug-in class, and the scene exporter. The virtual
// operations are declared in the order of the host's tables.
#pragma once

#include "platform/maxsdk/Node.h"

class MAXSDK_API ClassDesc {
public:
    virtual ~ClassDesc();
    virtual int IsPublic() = 0;
    // A new instance of the class; the caller owns it.
    virtual void* Create(BOOL loading = FALSE) = 0;
    virtual int BeginCreate(Interface* ip);
    virtual int EndCreate(Interface* ip);
    virtual const TCHAR* ClassName() = 0;
    virtual SClass_ID SuperClassID() = 0;
    virtual Class_ID ClassID() = 0;
    virtual const TCHAR* Category() = 0;
};

class MAXSDK_API SceneExport {
public:
    virtual ~SceneExport();
    virtual int ExtCount() = 0;
    virtual const TCHAR* Ext(int n) = 0;
    virtual const TCHAR* LongDesc() = 0;
    virtual const TCHAR* ShortDesc() = 0;
    virtual const TCHAR* AuthorName() = 0;
    virtual const TCHAR* CopyrightMessage() = 0;
    virtual const TCHAR* OtherMessage1() = 0;
    virtual const TCHAR* OtherMessage2() = 0;
    virtual unsigned int Version() = 0;
    virtual void ShowAbout(HWND hWnd) = 0;
    // Exports the scene to the file; non-zero on success.
    virtual int DoExport(const TCHAR* name, ExpInterface* ei, Interface* i, BOOL suppressPrompts = FALSE,
                         DWORD options = 0) = 0;
    virtual BOOL SupportsOptions(int ext, DWORD options) = 0;
};

// The four functions a plug-in library exports, and its entry point.
using LibDescriptionFunction = const TCHAR* (*)();
using LibNumberClassesFunction = int (*)();
using LibClassDescFunction = ClassDesc* (*)(int i);
using LibVersionFunction = ULONG (*)();
using DllMainFunction = BOOL (*)(HINSTANCE instance, DWORD reason, void* reserved);
