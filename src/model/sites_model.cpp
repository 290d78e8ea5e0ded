/*
 * Keeps two parallel lists, the sites and their integer ids, changed together so that one position
 * serves both, and signals each change once it is made.
 */
#include "model/sites_model.h"

namespace velmora {

TDepartments SitesModel::departmentsOf(const QString &domain) const {
    TDepartments departments;
    // There is no early exit, so the later of two sites with one address wins.
    for (const TSite &site : list_)
        if (site.site == domain)
            departments = site.department;
    return departments;
}

void SitesModel::clear() {
    list_.clear();
    ids_.clear();
    emit cleared();
}

void SitesModel::InsertSiteToScrollBox(qint32 id, const TSite &site) {
    list_.append(site);
    ids_.append(id);
    emit added(id, site.site);
}

void SitesModel::finishListing() {
    emit listed();
}

void SitesModel::remove(qint32 id) {
    const qsizetype at = ids_.indexOf(id);
    if (at < 0)
        return;
    // Copied before the removal, because the signal still needs the address.
    const QString domain = list_.at(at).site;
    list_.removeAt(at);
    ids_.removeAt(at);
    emit removed(id, domain);
}

} // namespace velmora
