#include "windows/grid_layout.h"

#include <algorithm>

namespace velmora {

namespace {
constexpr int kPitchX = 130;
constexpr int kPitchY = 50;
constexpr int kMargin = 10;
} // namespace

int gridColumns(int clientWidth) {
    return std::max(1, clientWidth / kPitchX);
}

QPoint gridCellPlace(int k, int clientWidth) {
    const int columns = gridColumns(clientWidth);
    const int row = k / columns;
    const int column = k - row * columns;
    return QPoint(column * kPitchX + kMargin, row * kPitchY + kMargin);
}

bool operatorShown(const TOperator &op, const QString &site, const QString &department) {
    bool siteMatch = false;
    bool departmentMatch = false;
    for (const TSitesDepts &served : op.sitesdepts) {
        if (served.domain != site)
            continue;
        siteMatch = true;
        for (const TDepts &dept : served.depts)
            departmentMatch = departmentMatch || dept.dept == department;
    }
    return (siteMatch || site == kAllOperatorSites) && (departmentMatch || department == kAllDepartments);
}

} // namespace velmora
