#pragma once

#include "model/records.h"
#include "model/ui_text.h"

#include <QString>

#include <optional>

namespace velmora {

// The captions of the operators filters that let everything through.
inline const UiText kAllOperatorSites{"OperatorFilter", QT_TRANSLATE_NOOP("OperatorFilter", "Всех сайтах")};
inline const UiText kAllDepartments{"OperatorFilter", QT_TRANSLATE_NOOP("OperatorFilter", "Все отделы")};

// What the operators grid shows: the operators of one site or of all, of one department or of all.
struct OperatorFilter {
    std::optional<QString> site;       // the site's address; none: every site
    std::optional<QString> department; // none: every department

    bool operator==(const OperatorFilter &) const = default;
};

// The captions of the two filters: the value, or the caption of "all".
QString operatorSiteCaption(const std::optional<QString> &site);
QString operatorDepartmentCaption(const std::optional<QString> &department);

// Whether `filter` shows `op`: it serves the site (or every site is shown) and, at that site, the
// department (or every department is shown). While every site is shown, a chosen department hides
// every operator.
bool operatorShown(const TOperator &op, const OperatorFilter &filter);

} // namespace velmora
