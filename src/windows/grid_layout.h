#pragma once

#include "model/records.h"
#include "model/ui_text.h"

#include <QPoint>
#include <QString>

namespace velmora {

// The operators filter texts that let everything through, compared as shown.
inline const UiText kAllOperatorSites{"OperatorFilter", QT_TRANSLATE_NOOP("OperatorFilter", "Всех сайтах")};
inline const UiText kAllDepartments{"OperatorFilter", QT_TRANSLATE_NOOP("OperatorFilter", "Все отделы")};

// Columns of the operators grid for a client width: one per 130 px, at least one.
int gridColumns(int clientWidth);
// Top-left corner of the grid's k-th cell (0 first), in reading order, 130 px by 50 px apart with a
// margin of 10.
QPoint gridCellPlace(int k, int clientWidth);

// Whether the site filter `site` and the department filter `department` show `op`.
bool operatorShown(const TOperator &op, const QString &site, const QString &department);

} // namespace velmora
