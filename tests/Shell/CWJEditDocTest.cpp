// The document's construction: the random generator seeded from the clock.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "platform/win32/Rand.h"
#include "tests/support/ui/GuiTest.h"

#include <ctime>

namespace {

class DocTest : public GuiTest {};

}  // namespace

TEST_F(DocTest, ConstructionSeedsTheRandomGeneratorFromTheTime) {
    // A fixed seed first: without a new seed the document's draws would repeat it.
    win32::srand(7);
    const std::time_t before = std::time(nullptr);
    CWJEditDoc doc;
    const std::time_t after = std::time(nullptr);
    const int draws[3] = {win32::rand(), win32::rand(), win32::rand()};
    bool seededInBetween = false;
    for (std::time_t t = before; t <= after && !seededInBetween; ++t) {
        win32::srand(static_cast<unsigned>(t));
        const int first = win32::rand();
        const int second = win32::rand();
        const int third = win32::rand();
        seededInBetween = first == draws[0] && second == draws[1] && third == draws[2];
    }
    EXPECT_TRUE(seededInBetween);
}
