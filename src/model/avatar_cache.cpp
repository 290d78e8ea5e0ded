/*
 * Pairs a list in order of use with a hash of iterators into it; splicing moves a node without
 * invalidating the iterator the hash holds.
 */
#include "model/avatar_cache.h"

namespace velmora {

const QByteArray *AvatarCache::find(const QString &name) {
    auto it = index_.find(name);
    if (it == index_.end())
        return nullptr;
    order_.splice(order_.begin(), order_, it.value());
    return &order_.front().bytes;
}

void AvatarCache::insert(const QString &name, const QByteArray &bytes) {
    if (capacity_ <= 0)
        return;
    if (auto it = index_.find(name); it != index_.end()) {
        it.value()->bytes = bytes;
        order_.splice(order_.begin(), order_, it.value());
        return;
    }
    order_.push_front({name, bytes});
    index_.insert(name, order_.begin());
    while (int(order_.size()) > capacity_) {
        // The index entry goes first, since its key is read from the node that pop_back destroys.
        index_.remove(order_.back().name);
        order_.pop_back();
    }
}

} // namespace velmora
