// The one header the engine and the render driver share.
#pragma once

struct DriverTable;

// The driver library's only export: the address of its static operation table.
extern "C" DriverTable* DriverHook();
