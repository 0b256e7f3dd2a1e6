/*
 * Maps each document's address to a number drawn from one rising counter that all documents share.
 */
#include "WJEdit2/Shell/WorldNumbers.h"

#include <unordered_map>

namespace {

std::unordered_map<const CWJEditDoc*, std::uint64_t>& Numbers() {
    static std::unordered_map<const CWJEditDoc*, std::uint64_t> numbers;
    return numbers;
}

std::uint64_t g_nLast = 0;

}  // namespace

std::uint64_t WorldNumberOf(const CWJEditDoc* doc) {
    const auto found = Numbers().find(doc);
    return found != Numbers().end() ? found->second : 0;
}

void NumberNewWorld(const CWJEditDoc* doc) {
    // Incrementing before storing makes the first number 1, leaving 0 to mean none.
    if (doc != nullptr) Numbers()[doc] = ++g_nLast;
}

void ForgetWorldNumber(const CWJEditDoc* doc) { Numbers().erase(doc); }
