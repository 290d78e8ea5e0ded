#pragma once

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QJsonArray>
#include <QList>

#include <optional>
#include <utility>

namespace velmora {

// An answer section seen two ways over the same data: as JSON to decode its elements, and as CBOR
// to compare them in place. Comparing CBOR values walks the stored elements without building a
// string or a temporary per member, which costs a fraction of decoding an element.
struct AnswerSection {
    explicit AnswerSection(const QJsonArray &elements)
        : json(elements), cbor(QCborArray::fromJsonArray(elements)) {}
    // The section a memo remembers, element for element (the answer came byte for byte as the last
    // one applied whole): its elements are the memo's, and nothing needs converting or comparing.
    AnswerSection(const QJsonArray &elements, QCborArray remembered)
        : json(elements), cbor(std::move(remembered)), repeated(true) {}

    qsizetype size() const { return json.size(); }

    QJsonArray json;
    QCborArray cbor;
    bool repeated = false;
};

// The id an answer element carries, read as the section decoders read it; none when it cannot be.
std::optional<qint32> ElementId(const QJsonValue &element);

// One answer section as the last tick applied it whole, with what was made of each element. A new
// element equal to the remembered element of the same id (looked for at the same position first,
// then by id) needs nothing made again. `Item` has an `id`, or is one.
template <typename Item> class SectionMemo {
public:
    // `elements` as a section to look up here: the remembered one itself when the answer is
    // `repeated` (byte for byte as the one whose section was remembered) and the memo holds it.
    AnswerSection section(const QJsonArray &elements, bool repeated) const {
        if (repeated && !items_.isEmpty() && items_.size() == elements.size())
            return AnswerSection(elements, elements_);
        return AnswerSection(elements);
    }

    // What was made of the remembered element equal to element `pos` of `section`; null when none
    // is. The pointer lives until the next remember or forget.
    const Item *unchanged(const AnswerSection &section, qsizetype pos) const {
        if (items_.isEmpty())
            return nullptr;
        if (section.repeated)
            return &items_.at(pos);
        const QCborValue element = section.cbor.at(pos);
        if (pos < elements_.size()) {
            const QCborValue before = elements_.at(pos);
            if (before == element)
                return &items_.at(pos);
            // The same id in the same place: that element changed.
            const QLatin1String id("id");
            if (before.toMap().value(id) == element.toMap().value(id))
                return nullptr;
        }
        const std::optional<qint32> id = ElementId(section.json.at(pos));
        if (!id)
            return nullptr;
        const qsizetype last = byId_.value(*id, -1);
        if (last < 0 || last == pos || elements_.at(last) != element)
            return nullptr;
        return &items_.at(last);
    }

    // `items` are what was made of the elements of `section`, in order. A section whose ids repeat
    // is not remembered: its elements could not be told apart by id.
    void remember(const AnswerSection &section, QList<Item> items) {
        forget();
        for (qsizetype pos = 0; pos < items.size(); ++pos) {
            if (byId_.contains(idOf(items.at(pos)))) {
                byId_.clear();
                return;
            }
            byId_.insert(idOf(items.at(pos)), pos);
        }
        elements_ = section.cbor;
        items_ = std::move(items);
    }

    void forget() {
        elements_ = {};
        items_.clear();
        byId_.clear();
    }

private:
    static qint32 idOf(qint32 id) { return id; }
    template <typename T> static qint32 idOf(const T &item) { return item.id; }

    QCborArray elements_;
    QList<Item> items_;
    QHash<qint32, qsizetype> byId_; // id -> position in elements_
};

} // namespace velmora
