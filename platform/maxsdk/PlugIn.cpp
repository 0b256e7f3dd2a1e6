/*
 * Gives the plug-in bases their destructors and do-nothing create steps.
 */
#include "platform/maxsdk/PlugIn.h"

ClassDesc::~ClassDesc() = default;

int ClassDesc::BeginCreate(Interface*) { return 0; }

int ClassDesc::EndCreate(Interface*) { return 0; }

SceneExport::~SceneExport() = default;
