#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace velmora {

// The id an answer element carries, read as the section decoders read it; none when it cannot be.
std::optional<qint32> ElementId(const QJsonValue &element);

// One answer section as the last tick applied it whole, with what was made of each element. A new
// element equal to the remembered element of the same id (looked for at the same position first,
// then by id) needs nothing made again. QJsonValue equality compares the values in place, without
// building strings, which costs a fraction of decoding the element. `Item` has an `id`, or is one.
template <typename Item> class SectionMemo {
public:
    // What was made of the remembered element equal to `element`, now at `pos`; null when none is.
    // The pointer lives until the next remember or forget.
    const Item *unchanged(qsizetype pos, const QJsonValue &element) const {
        if (pos < section_.size() && section_.at(pos) == element)
            return &items_.at(pos);
        if (items_.isEmpty())
            return nullptr;
        const std::optional<qint32> id = ElementId(element);
        if (!id)
            return nullptr;
        const qsizetype last = byId_.value(*id, -1);
        if (last < 0 || last == pos || section_.at(last) != element)
            return nullptr;
        return &items_.at(last);
    }

    // `items` are what was made of the elements of `section`, in order. A section whose ids repeat
    // is not remembered: its elements could not be told apart by id.
    void remember(const QJsonArray &section, QList<Item> items) {
        forget();
        for (qsizetype pos = 0; pos < items.size(); ++pos) {
            if (byId_.contains(idOf(items.at(pos)))) {
                byId_.clear();
                return;
            }
            byId_.insert(idOf(items.at(pos)), pos);
        }
        section_ = section;
        items_ = std::move(items);
    }

    void forget() {
        section_ = {};
        items_.clear();
        byId_.clear();
    }

private:
    static qint32 idOf(qint32 id) { return id; }
    template <typename T> static qint32 idOf(const T &item) { return item.id; }
    QJsonArray section_;
    QList<Item> items_;
    QHash<qint32, qsizetype> byId_; // id -> position in section_
};

} // namespace velmora
