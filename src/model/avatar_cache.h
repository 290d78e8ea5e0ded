#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <list>

namespace velmora {

// Downloaded avatar pictures keyed by the whole name they were asked for; holds at most `capacity`
// pictures and drops the least recently used one first.
class AvatarCache {
public:
    explicit AvatarCache(int capacity = 256) : capacity_(capacity) {}

    // The bytes cached under `name`, or nullptr; a hit makes the entry the most recently used.
    const QByteArray *find(const QString &name);
    void insert(const QString &name, const QByteArray &bytes);
    int size() const { return int(order_.size()); }
    int capacity() const { return capacity_; }

private:
    struct Entry {
        QString name;
        QByteArray bytes;
    };
    int capacity_;
    std::list<Entry> order_; // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
};

} // namespace velmora
