// The number of the world a document holds, for the input held while work
// runs (ProgressWindow.cpp): each document, and each world that takes the
// place of a document's world (New Big World, Open in current), gets one
// never given before. Input made on a window of the document while work ran
// is given back after it only while the number is the same.
#pragma once

#include <cstdint>

class CWJEditDoc;

// The document's number; 0 for none.
std::uint64_t WorldNumberOf(const CWJEditDoc* doc);
// Gives the document a new number: as it is made, and as its world is
// replaced.
void NumberNewWorld(const CWJEditDoc* doc);
// The document is going.
void ForgetWorldNumber(const CWJEditDoc* doc);
