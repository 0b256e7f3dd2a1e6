/*
 * Runs the engine's own cursor pick with one display class's operation set to 0 and a lock of kind
 * 7 to 9 lifted, then restores both fields.
 */
#include "WJEngine2/Engine/GroundPick.h"

#include "WJEngine2/Engine/CEngine.h"

int PickGroundAtCursor(CEngine& engine, CCamera* camera, int x, int y, int type) {
    const std::uint8_t lock = engine.pickLock;
    if (engine.lastPickKind >= 7 && engine.lastPickKind <= 9) engine.pickLock = 0;
    std::int32_t& additions = engine.displayClasses[CEngine::kAdditionObjects].operation;
    const std::int32_t saved = additions;
    additions = 0;
    const int kind = engine.PickAtCursor(camera, x, y, type);
    additions = saved;
    engine.pickLock = lock;
    return kind;
}
