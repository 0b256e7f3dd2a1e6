/*
 * Builds the identity and inverts a 3x3 matrix through its cofactors, working in a local array
 * until all nine results are known.
 */
#include "WJEngine2/Foundation/CMatrix3.h"

CMatrix3::CMatrix3() : m{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0} {}

void CMatrix3::Invert() {
    double det = m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7] - m[2] * m[4] * m[6] -
                 m[1] * m[3] * m[8] - m[0] * m[5] * m[7];
    if (det == 0.0) {
        det = 1.0;
    }
    double inverse[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The 2x2 minor without row r and column c, its elements in order.
            double minor[4];
            int k = 0;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    if (i != r && j != c) {
                        minor[k++] = m[3 * i + j];
                    }
                }
            }
            double cofactor = minor[0] * minor[3] - minor[1] * minor[2];
            if ((r + c) % 2 != 0) {
                cofactor = -cofactor;
            }
            // The swapped indices transpose the cofactors into the adjugate: the cofactor of row
            // 0, column 2 lands in element 6, not element 2.
            inverse[3 * c + r] = cofactor / det;
        }
    }
    for (int i = 0; i < 9; ++i) {
        m[i] = inverse[i];
    }
}
