// Plane geometry in drawing units.
#pragma once

namespace vorlix {

struct PointD {
    double x = 0, y = 0;
};

}  // namespace vorlix
