#pragma once

#include "model/records.h"
#include "model/ui_text.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace velmora {

// The visitors filter texts: the captions of the category and site menus, compared as shown.
inline const UiText kAllVisitors{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "Все посетители")};
inline const UiText kNewVisitors{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "Новые посетители")};
inline const UiText kDialogRequests{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "Запрос диалога")};
inline const UiText kInChat{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "В чате")};
inline const UiText kMissedRequests{"VisitorFilter",
                                    QT_TRANSLATE_NOOP("VisitorFilter", "Пропущенные обращения")};
inline const UiText kAllVisitorSites{"VisitorFilter", QT_TRANSLATE_NOOP("VisitorFilter", "Все сайты")};

// The status picture of a visitor row.
enum class VisitorIcon { None, InDialog, Visitor, Missed, DialogRequest };

// Whole minutes between `nowUtc` and the visit time (UTC, read as ReadServerTime reads it), without
// sign: 59 s give 0, 119 s give 1. A visit time it cannot read is an AnswerError.
qint64 visitAgeMinutes(const QString &visittime, const QDateTime &nowUtc);

// The name a visitor row shows: `name`, or `ip` when the name is empty.
QString visitorDisplayName(const TUserSB &visitor);

// The site filter: `site` is the visitor's `urlto` or "Все сайты".
bool visitorSiteShown(const TUserSB &visitor, const QString &site);
// The category filter, its rows tried in order; the visit age is read only when none of the first
// three rows admits the visitor (and may then raise AnswerError whatever the category).
bool visitorCategoryShown(const TUserSB &visitor, const QString &category, const QDateTime &nowUtc);
// Both filters, the site first.
bool visitorShown(const TUserSB &visitor, const QString &category, const QString &site,
                  const QDateTime &nowUtc);

// The status icon: in a conversation, new (no conversations yet), missed (visit 2 minutes old or
// more), otherwise a request. The age is read only in the third case.
VisitorIcon visitorIcon(const TUserSB &visitor, const QDateTime &nowUtc);

// Top-left corner of a visitor card of size `card` opened at `cursor` on the screen whose geometry
// is `screen` (in desktop coordinates): at the cursor, moved left so as not to run past the screen's
// right edge, and lifted to end 60 px above the screen's bottom when it would come lower.
QPoint visitorCardPlace(QPoint cursor, QSize card, const QRect &screen);

} // namespace velmora
