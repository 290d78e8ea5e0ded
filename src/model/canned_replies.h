#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace velmora {

// One ready answer ("Быстрые ответы"): a short title, its text, and the site it is for.
struct CannedReply {
    QString title;
    QString text;
    QString site; // the site's domain; empty: every site

    bool operator==(const CannedReply &) const = default;
};
using CannedReplies = QList<CannedReply>;

// The bare domain of an address or a domain: "https://www.Shop.example/a" gives "shop.example".
QString siteDomain(const QString &address);

// Whether a reply for `replySite` is offered in a conversation on `conversationSite` (an address or a
// domain, as the visitor's details give it): a reply for every site always is, a site's own only on
// that site (a "www." in front and the letter case make no difference).
bool offeredOnSite(const QString &replySite, const QString &conversationSite);

// The positions in `replies`, in order, of those offered on `conversationSite` whose title or text
// holds every word of `query`, in any letter case (Russian and Latin alike).
QList<qsizetype> matchingReplies(const CannedReplies &replies, const QString &conversationSite,
                                 const QString &query);

// What the placeholders of a reply stand for in the conversation it goes to.
struct PlaceholderValues {
    QString name;         // {имя}: the visitor's name
    QString site;         // {сайт}: the site the visitor came to
    QString operatorName; // {оператор}: the operator's name
};
// `text` with each known placeholder filled in; any other text in braces, and a placeholder whose value
// is empty (a visitor without a name), stays as written for the operator to see.
QString fillPlaceholders(const QString &text, const PlaceholderValues &values);

// The operator's ready answers, in the order he gave them. The one writer: the preferences window
// (and the file they are read from at start); the message box's picker offers them.
class CannedRepliesModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const CannedReplies &replies() const { return replies_; }
    void set(const CannedReplies &replies);

signals:
    void changed();

private:
    CannedReplies replies_;
};

} // namespace velmora
