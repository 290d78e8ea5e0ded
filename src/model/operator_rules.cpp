#include "model/operator_rules.h"

namespace velmora {

QString operatorSiteCaption(const std::optional<QString> &site) {
    return site ? *site : kAllOperatorSites.text();
}

QString operatorDepartmentCaption(const std::optional<QString> &department) {
    return department ? *department : kAllDepartments.text();
}

bool operatorShown(const TOperator &op, const OperatorFilter &filter) {
    bool siteMatch = false;
    bool departmentMatch = false;
    for (const TSitesDepts &served : op.sitesdepts) {
        if (!filter.site || served.domain != *filter.site)
            continue;
        siteMatch = true;
        for (const TDepts &dept : served.depts)
            departmentMatch = departmentMatch || (filter.department && dept.dept == *filter.department);
    }
    return (siteMatch || !filter.site) && (departmentMatch || !filter.department);
}

} // namespace velmora
