#pragma once

#include "model/records.h"

#include <QObject>

namespace velmora {

// The operator's sites with their departments, as the last sign-in listed them (Sites). The only
// writer of them: the sign-in flows list them anew, and a removal the server took takes one out. The
// sites page and the three filter menus follow its signals.
class SitesModel : public QObject {
    Q_OBJECT
public:
    explicit SitesModel(QObject *parent = nullptr) : QObject(parent) {}

    // The sites in the order the sign-in listed them.
    const TSitesArray &list() const { return list_; }
    // The departments of the site at `domain` (the last listed site of that address); none when no
    // site has that address.
    TDepartments departmentsOf(const QString &domain) const;

    // A sign-in lists the sites anew: every site goes.
    void clear();
    // One site of the sign-in, in order; `id` is its id read as a 32-bit integer. The sites page adds
    // its box and the two site menus their item (the job of the window's InsertSiteToScrollBox).
    void InsertSiteToScrollBox(qint32 id, const TSite &site);
    // Every site of the sign-in is listed.
    void finishListing();
    // The site `id` (the first of that id) was removed on the server.
    void remove(qint32 id);

signals:
    void cleared();
    void added(qint32 id, const QString &domain);
    // The sites are listed: the filter menus close with their fixed items.
    void listed();
    void removed(qint32 id, const QString &domain);

private:
    TSitesArray list_;
    QList<qint32> ids_; // per site of list_, its id as an integer
};

} // namespace velmora
