/*
 * Builds a placement matrix by turning an identity matrix step by step, then scaling and
 * positioning it; rotations do not commute, so their order is part of the result.
 */
#include "WJEngine2/Objects/ObjectPlacement.h"

#include "WJEngine2/Foundation/WJMath3D.h"

void SetPlacementMatrix(CMatrix4* matrix, float scale, float xDegrees, float yDegrees, float zDegrees,
                        const CSpaceVertex& position, const CVector3* a, const CVector3* b) {
    CVector3 axisX(1.0f, 0.0f, 0.0f);
    CVector3 axisY(0.0f, 1.0f, 0.0f);
    CVector3 axisZ(0.0f, 0.0f, 1.0f);
    matrix->SetIdentity();
    matrix->RotateAboutAxis(&axisX, xDegrees);
    matrix->RotateAboutAxis(&axisY, yDegrees);
    matrix->RotateAboutAxis(&axisZ, zDegrees);
    // With either direction null this turn is skipped, leaving just the three axis rotations.
    if (a != nullptr && b != nullptr) {
        CVector3 axis;
        float degrees = 0.0f;
        GetRotationAxisAndAngle(a, b, &axis, &degrees);
        matrix->RotateAboutAxis(&axis, degrees);
    }
    matrix->ScaleRotation(scale);
    matrix->SetTranslation(position);
}
