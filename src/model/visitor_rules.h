#pragma once

#include "model/records.h"
#include "model/ui_text.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace velmora {

// The visitors list's category filter; the order is the category menu's.
enum class VisitorCategory { All, New, DialogRequests, InChat, Missed };

// The captions of the category and site filters.
inline const UiText kAllVisitors{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "Все посетители")};
inline const UiText kNewVisitors{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "Новые посетители")};
inline const UiText kDialogRequests{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "Запрос диалога")};
inline const UiText kInChat{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "В чате")};
inline const UiText kMissedRequests{"VisitorFilter",
                                    QT_TRANSLATE_NOOP("VisitorFilter", "Пропущенные обращения")};
inline const UiText kAllVisitorSites{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "Все сайты")};

// What the visitors list shows: a category, and one site or all.
struct VisitorFilter {
    VisitorCategory category = VisitorCategory::All;
    std::optional<QString> site; // the site's address, as the visitors' `urlto`; none: every site

    bool operator==(const VisitorFilter &) const = default;
};

// The caption of a category, as its menu item and the filter's label read it.
QString visitorCategoryCaption(VisitorCategory category);
// The caption of the site filter: the address, or "Все сайты".
QString visitorSiteCaption(const std::optional<QString> &site);

// The status picture of a visitor row.
enum class VisitorIcon { None, InDialog, Visitor, Missed, DialogRequest };

// Whole minutes between `nowUtc` and the visit time (UTC, read as readServerTime reads it), without
// sign: 59 s give 0, 119 s give 1. A visit time it cannot read is an AnswerError.
qint64 visitAgeMinutes(const QString &visittime, const QDateTime &nowUtc);

// The name a visitor row shows: `name`, or `ip` when the name is empty.
QString visitorDisplayName(const TUserSB &visitor);

// The site filter: the visitor came to that site, or every site is shown.
bool visitorSiteShown(const TUserSB &visitor, const std::optional<QString> &site);
// The category filter, its rows tried in order; the visit age is read only when none of the first
// three rows admits the visitor (and may then raise AnswerError whatever the category).
bool visitorCategoryShown(const TUserSB &visitor, VisitorCategory category, const QDateTime &nowUtc);
// Both filters, the site first.
bool visitorShown(const TUserSB &visitor, const VisitorFilter &filter, const QDateTime &nowUtc);

// The status icon: in a conversation, new (no conversations yet), missed (visit 2 minutes old or
// more), otherwise a request. The age is read only in the third case.
VisitorIcon visitorIcon(const TUserSB &visitor, const QDateTime &nowUtc);

} // namespace velmora
